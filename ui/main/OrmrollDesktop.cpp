// Files the desktop hands the program: named on its command line, or dropped from a file manager
// on the window. Each opens as File, Open ... opens the file chosen in its dialog, after the
// question about unsaved notes.
#include "ui/main/Ormroll.h"
#include "ui/widgets/DiceApplication.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

// The local file a drag carries, or an empty path: text, and links to elsewhere, are dropped as
// text, as before.
QString droppedFile(const QMimeData* dragged)
{
    if (!dragged || !dragged->hasUrls() || dragged->urls().isEmpty())
        return {};
    const QUrl first = dragged->urls().constFirst();
    return first.isLocalFile() ? first.toLocalFile() : QString();
}

// Takes the drags of files on the controls it watches, which would otherwise insert the file's
// address as text.
class FileDrops : public QObject {
public:
    explicit FileDrops(TForm1* form)
        : QObject(form)
        , form(form)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto* drag = static_cast<QDropEvent*>(event);
        const QString file = droppedFile(drag->mimeData());
        if (file.isEmpty())
            return QObject::eventFilter(watched, event);
        drag->acceptProposedAction();
        // Opened once the file manager has seen the drop done: the questions on the way are
        // modal and may take the user a while.
        if (type == QEvent::Drop)
            QTimer::singleShot(0, form, DiceApplication::guarded([form = form, file] { form->openFile(file); }));
        return true;
    }

private:
    TForm1* form;
};

} // namespace

void TForm1::acceptFileDrops()
{
    auto* drops = new FileDrops(this);
    setAcceptDrops(true);
    installEventFilter(drops);
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->acceptDrops())
            control->installEventFilter(drops);
    }
}

void TForm1::openFile(const QString& path)
{
    if (!mayDiscardNotes())
        return;
    if (const std::optional<NotesFile::Source> source = notesFile.askSource(path))
        openNotes(path, *source);
}
