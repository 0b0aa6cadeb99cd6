#include "ui/widgets/FixedFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The Motif window-manager hints, as Qt and the window managers lay them out: five 32-bit
// values, of which the first three matter here.
using MotifHints = std::array<std::uint32_t, 5>;
constexpr std::size_t Flags = 0, Functions = 1, Decorations = 2;
constexpr std::uint32_t HintsFunctions = 1u << 0;
constexpr std::uint32_t HintsDecorations = 1u << 1;
// In the functions and the decorations, "all" turns the other bits into the ones left out.
constexpr std::uint32_t FunctionAll = 1u << 0;
constexpr std::uint32_t FunctionResize = 1u << 1;
constexpr std::uint32_t DecorationAll = 1u << 0;
constexpr std::uint32_t DecorationResizeHandle = 1u << 2;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t motifHintsAtom(xcb_connection_t* connection)
{
    static const char name[] = "_MOTIF_WM_HINTS";
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's hints as Qt wrote them; a window without any may do everything.
MotifHints readHints(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom)
{
    MotifHints hints { HintsFunctions, FunctionAll, 0, 0, 0 };
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, atom, 0, hints.size()), nullptr));
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) > 0) {
        const auto length
            = std::min<std::size_t>(std::size_t(xcb_get_property_value_length(reply.get())), sizeof hints);
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()), length);
    }
    return hints;
}

void leaveOut(std::uint32_t& bits, std::uint32_t all, std::uint32_t bit)
{
    if (bits & all)
        bits |= bit;
    else
        bits &= ~bit;
}

} // namespace

FixedFrame::FixedFrame(QWidget* window)
    : QObject(window)
    , window(window)
{
    window->installEventFilter(this);
}

bool FixedFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The native window exists by the time the window is told that it shows, and the window
    // manager reads the hints when the window is mapped, just after.
    if (watched == window && event->type() == QEvent::Show)
        removeResizing();
    return QObject::eventFilter(watched, event);
}

void FixedFrame::removeResizing()
{
    // The Motif hints are X11's: on Wayland the window's fixed size alone tells the compositor,
    // and the offscreen platform answers for X11 too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window->windowHandle())
        return;
    const auto nativeWindow = xcb_window_t(window->winId());
    const xcb_atom_t atom = motifHintsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return;
    MotifHints hints = readHints(connection, nativeWindow, atom);
    hints[Flags] |= HintsFunctions;
    leaveOut(hints[Functions], FunctionAll, FunctionResize);
    if (hints[Flags] & HintsDecorations)
        leaveOut(hints[Decorations], DecorationAll, DecorationResizeHandle);
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, nativeWindow, atom, atom, 32, hints.size(), hints.data());
    xcb_flush(connection);
}
