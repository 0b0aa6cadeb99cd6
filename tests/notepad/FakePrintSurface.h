// A print surface with simple known metrics that records what is printed.
//
// Every character is 10 units wide and 10 high, except '1' (1 wide), 'W' (150 wide) and
// 'H' (20 high); the average character width is 10 and the page 100 by 100. The log reads
// "[text x,y]" for each drawn run and "|" for each new page.
#pragma once

#include "notepad/print/PrintSurface.h"

#include <QString>
#include <functional>

class FakePrintSurface : public notepad::PrintSurface {
public:
    static int defaultWidth(QChar c)
    {
        if (c == u'1')
            return 1;
        if (c == u'W')
            return 150;
        return 10;
    }

    std::function<int(QChar)> widthOf = defaultWidth;
    QSize page { 100, 100 };

    QString log;
    bool recording = true; // off in the benchmark, where the log would be the cost measured
    int jobsBegun = 0;
    int jobsEnded = 0;
    int pages = 0;
    mutable qsizetype measurements = 0;
    qsizetype drawnCharacters = 0;

    void beginJob() override
    {
        ++jobsBegun;
        pages = 1;
    }
    void endJob() override { ++jobsEnded; }
    void newPage() override
    {
        ++pages;
        if (recording)
            log += QStringLiteral("| ");
    }
    QSize pageSize() const override { return page; }
    void setFont(const QFont&, const QColor&) override { }
    QSize measure(QStringView run) const override
    {
        ++measurements;
        QSize size(0, 0);
        for (QChar c : run)
            size = { size.width() + widthOf(c), std::max(size.height(), c == u'H' ? 20 : 10) };
        return size;
    }
    int characterHeight() const override { return 10; }
    int averageCharacterWidth() const override { return 10; }
    void draw(QStringView run, QPoint topLeft) override
    {
        drawnCharacters += run.size();
        if (recording)
            log += QStringLiteral("[%1 %2,%3] ").arg(run).arg(topLeft.x()).arg(topLeft.y());
    }
};
