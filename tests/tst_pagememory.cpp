// The heap setting for the PDF writer's page buffers: a buffer of the size
// the writer takes for every page must come from the heap and stay there once
// freed, so that the next page does not fault its memory in again.

#include "pagememory.h"

#include <QByteArray>
#include <QtTest>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

class TestPageMemory : public QObject
{
    Q_OBJECT

private slots:
    void pageBuffersStayInTheHeap();
};

void TestPageMemory::pageBuffersStayInTheHeap()
{
#if !defined(__GLIBC__)
    QSKIP("the setting applies to glibc's allocator only");
#else
    keepPageBuffersInHeap();
    const int writerChunk = 10 * 1024 * 1024;
    const struct mallinfo2 before = mallinfo2();
    {
        QByteArray input(writerChunk, 'i');
        QByteArray output(writerChunk, 'o');
        const struct mallinfo2 holding = mallinfo2();
        QCOMPARE(holding.hblkhd, before.hblkhd); // no mapping of their own
        QVERIFY(holding.arena >= before.arena + 2 * size_t(writerChunk));
    }
    const struct mallinfo2 after = mallinfo2();
    QVERIFY2(after.arena >= before.arena + 2 * size_t(writerChunk),
             qPrintable(QStringLiteral("heap trimmed back to %1 bytes").arg(after.arena)));
    QVERIFY(after.fordblks >= 2 * size_t(writerChunk));
#endif
}

QTEST_APPLESS_MAIN(TestPageMemory)
#include "tst_pagememory.moc"
