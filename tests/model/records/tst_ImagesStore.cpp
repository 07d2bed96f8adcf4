/*
 * Checks that model image indexes draw real themed pictures. One slot maps diary icon kinds to
 * image indexes. The other builds a TImagesForm and requires every index to resolve to a theme
 * picture with visible pixels at 16×16.
 */
#include "KqTest.h"

#include "model/records/ImagesForm.h"
#include "model/records/ImagesStore.h"

#include <QImage>

class TestImagesStore : public QObject
{
    Q_OBJECT

private slots:
    void DiaryIconIndexes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        // Kinds 1 to 11 map to 52 plus the kind, so 1 gives 53 and 11 gives 63; 0, 12 and negative
        // kinds give -1.
        QTest::newRow("none") << 0 << -1;
        QTest::newRow("first") << 1 << 53;
        QTest::newRow("last") << 11 << 63;
        QTest::newRow("above") << 12 << -1;
        QTest::newRow("negative") << -1 << -1;
    }
    void DiaryIconIndexes()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QCOMPARE(TImagesStore::GetDiaryIconImageIndex(kind), index);
    }

    void EveryIndexHasAThemePicture()
    {
        TImagesForm form;
        // Constructing the form makes it the object Instance returns.
        QCOMPARE(TImagesForm::Instance(), &form);
        QCOMPARE(form.SmallMainCount(), ImageIndex::Count);
        for (int i = 0; i < ImageIndex::Count; ++i)
        {
            // A failure names the index and the theme names tried for it.
            QVERIFY2(!form.ResolvedThemeName(i).isEmpty(),
                     qPrintable(QStringLiteral("index %1 (%2) has no theme picture: is breeze-icon-theme and "
                                               "libqt6svg6 installed?")
                                    .arg(i)
                                    .arg(TImagesForm::ThemeNamesOf(i).join(','))));
            // Counts pixels with any alpha above 0; more than 8 rules out a blank or nearly blank
            // picture.
            const QImage image = form.SmallMain(i).pixmap(16, 16).toImage();
            QVERIFY(!image.isNull());
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(opaque > 8, qPrintable(QString::number(i)));
        }
        // The indexes the model names draw the pictures they stand for.
        QCOMPARE(form.ResolvedThemeName(TImagesStore::GetFolderImageIndex()), QStringLiteral("folder"));
        QCOMPARE(form.ResolvedThemeName(TImagesStore::GetRecycleBinImageIndex()), QStringLiteral("user-trash"));
        // Kind 3 maps to index 55, which must resolve to the weather-clear picture.
        QCOMPARE(form.ResolvedThemeName(TImagesStore::GetDiaryIconImageIndex(3)), QStringLiteral("weather-clear"));
        // The nav-bar image list holds one entry for each index NavBarImageIndexes gives.
        QCOMPARE(form.ilNavBarImages.size(), TImagesForm::NavBarImageIndexes().size());
    }
};

KQ_TEST_MAIN(TestImagesStore)
#include "tst_ImagesStore.moc"
