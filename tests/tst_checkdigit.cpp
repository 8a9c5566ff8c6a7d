/*
 * Tests the check characters that checkdigit computes. Published numbers with known results go
 * through of, append and length. Random numbers are then judged by a second implementation written
 * here, which must accept what of completes and reject it once a digit is altered. The names of
 * the methods must also read back to the same method.
 */
#include "checkdigit.h"

#include <QRandomGenerator>
#include <QTest>

using checkdigit::Method;

Q_DECLARE_METATYPE(checkdigit::Method)

namespace {

// Whole numbers (the check characters included) as a reader validates them,
// written apart from the program's arithmetic: each weight applied from the
// right of the whole number, the check character's own weight included.
bool validates(Method method, const QString &whole)
{
    const int n = int(whole.size());
    // Position 0 is the last character, so the weights below don't depend on the length of the
    // number. X counts as 10.
    const auto value = [&](int fromRight) {
        const QChar c = whole[n - 1 - fromRight];
        return c == QLatin1Char('X') ? 10 : c.digitValue();
    };
    int sum = 0;
    switch (method) {
    case Method::None:
        return true;
    case Method::Luhn:
        for (int i = 0; i < n; ++i) {
            // A doubled digit counts by the sum of its digits: 9 gives 18, which adds 1 + 8 = 9.
            // For 79927398713 the whole sum is 70.
            const int d = value(i) * (i % 2 == 1 ? 2 : 1);
            sum += d / 10 + d % 10;
        }
        return sum % 10 == 0;
    case Method::Mod11:
        sum = value(0); // the check character weighs 1
        // The weights run from 2 to 7 and start again. In 86011117947 the check digit 7 and the
        // weighted rest add up to 154 = 14 · 11.
        for (int i = 1; i < n; ++i)
            sum += value(i) * ((i - 1) % 6 + 2);
        return sum % 11 == 0 && (value(0) < 10 || whole.endsWith(QLatin1Char('X')));
    case Method::Ean:
        for (int i = 0; i < n; ++i)
            sum += value(i) * (i % 2 == 1 ? 3 : 1);
        return sum % 10 == 0;
    case Method::Mod97: {
        // The whole number modulo 97, nine digits at a time.
        quint64 remainder = 0;
        // The remainder stays below 97, so shifted by nine digits it still fits in 64 bits. The
        // scale follows the chunk's length because the last chunk may be shorter. 79444 is one
        // chunk and leaves 1, as 97 · 819 = 79443.
        for (int i = 0; i < n; i += 9) {
            const QString chunk = whole.mid(i, 9);
            quint64 scale = 1;
            for (int k = 0; k < chunk.size(); ++k)
                scale *= 10;
            remainder = (remainder * scale + chunk.toULongLong()) % 97;
        }
        return remainder == 1;
    }
    }
    return false;
}

QString randomDigits(QRandomGenerator &random, int length)
{
    QString digits;
    for (int i = 0; i < length; ++i)
        digits += QChar(u'0' + char16_t(random.bounded(10)));
    return digits;
}

} // namespace

class TestCheckDigit : public QObject
{
    Q_OBJECT

private slots:
    void publishedExamples_data();
    void publishedExamples();
    void agreesWithAReader();
    void namesReadBack();
};

void TestCheckDigit::publishedExamples_data()
{
    QTest::addColumn<Method>("method");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("check");

    QTest::newRow("luhn 7992739871") << Method::Luhn << "7992739871"
                                     << "3";
    QTest::newRow("luhn test card") << Method::Luhn << "411111111111111"
                                    << "1";
    QTest::newRow("luhn test card 2") << Method::Luhn << "401288888888188"
                                      << "1";
    QTest::newRow("luhn zero") << Method::Luhn << "0"
                               << "0";
    // Norwegian bank account 8601 11 17947: weights 2 to 7 from the right.
    QTest::newRow("mod11 account") << Method::Mod11 << "8601111794"
                                   << "7";
    // A sum of 0 modulo 11 checks with 0 (not 11), one of 1 with 10: «X».
    QTest::newRow("mod11 sum 0") << Method::Mod11 << "0"
                                 << "0";
    // 6 · 2 = 12 leaves 1 modulo 11, so the check value is 10.
    QTest::newRow("mod11 X") << Method::Mod11 << "6"
                             << "X";
    // 5 · 2 plus 1 · 2 is 12, which leaves 1. The seventh digit from the right has weight 2 again;
    // a weight of 8 would give 18 and another check digit.
    QTest::newRow("mod11 X, weights wrap at 7") << Method::Mod11 << "1000005"
                                                << "X";
    QTest::newRow("ean-13") << Method::Ean << "400638133393"
                            << "1";
    QTest::newRow("isbn-13") << Method::Ean << "978030640615"
                             << "7";
    QTest::newRow("upc-a") << Method::Ean << "03600029145"
                           << "2";
    // The example of ISO 7064, and the IBAN GB82 WEST 1234 5698 7654 32: its
    // bank code in digits, the account, GB and the two places of the check.
    QTest::newRow("mod97 794") << Method::Mod97 << "794"
                               << "44";
    QTest::newRow("mod97 iban") << Method::Mod97 << "32142829123456987654321611"
                                << "82";
    // 000 leaves 0, and 98 − 0 = 98.
    QTest::newRow("mod97 leading zero") << Method::Mod97 << "0"
                                        << "98";
    QTest::newRow("none") << Method::None << "12345"
                          << "";
}

void TestCheckDigit::publishedExamples()
{
    QFETCH(Method, method);
    QFETCH(QString, digits);
    QFETCH(QString, check);
    QCOMPARE(checkdigit::of(method, digits), check);
    QCOMPARE(int(check.size()), checkdigit::length(method));
    // The text starts non-empty to show that append keeps what is already there.
    QString text = QStringLiteral("№ ");
    checkdigit::append(method, digits, text);
    QCOMPARE(text, QStringLiteral("№ ") + check);
}

void TestCheckDigit::agreesWithAReader()
{
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    QRandomGenerator random(31);
    // Method::None can't take part: validates accepts anything for it, so no altered number would
    // be rejected.
    for (int m = 1; m < checkdigit::methodCount; ++m) {
        const auto method = Method(m);
        int changed = 0;
        for (int i = 0; i < 2000; ++i) {
            const QString digits = randomDigits(random, 1 + random.bounded(25));
            const QString whole = digits + checkdigit::of(method, digits);
            QVERIFY2(validates(method, whole), qPrintable(checkdigit::name(method) + ' ' + whole));
            // One digit changed no longer validates.
            QString typo = whole;
            // Only the digits before the check characters are altered, so an X is never touched.
            const int at = random.bounded(int(digits.size()));
            // 9 becomes 0, so the digit always differs. No weight used here shares a factor with
            // its modulus, which is why one altered digit always shows.
            typo[at] = QChar(u'0' + char16_t((typo[at].digitValue() + 1) % 10));
            changed += validates(method, typo) ? 0 : 1;
        }
        QCOMPARE(changed, 2000);
    }
}

void TestCheckDigit::namesReadBack()
{
    for (int m = 0; m < checkdigit::methodCount; ++m) {
        Method read = Method::None;
        QVERIFY(checkdigit::fromName(checkdigit::name(Method(m)), read));
        QCOMPARE(read, Method(m));
    }
    // A refused name must leave the caller's value as it was.
    Method kept = Method::Ean;
    QVERIFY(!checkdigit::fromName(QStringLiteral("lunh"), kept));
    QVERIFY(!checkdigit::fromName(QString(), kept));
    QCOMPARE(kept, Method::Ean);
}

QTEST_APPLESS_MAIN(TestCheckDigit)
#include "tst_checkdigit.moc"
