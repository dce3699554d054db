/*
 * Checks the text forms a mail message is built from: body lines, header words, quoted-printable,
 * UU and Base64 lines, dates, boundaries and message ids. Each case calls one static function of
 * CodificaMail and compares bytes, so no server or session is needed. Sizes measured after
 * splitting at LF include the CR left at the end of the line.
 */
#include "mail/CodificaMail.h"

#include <gtest/gtest.h>

namespace {

TEST(CodificaMail, BodyLinesAreCutAt998AndEndInCrLf)
{
    const QString a998(998, QLatin1Char('a'));
    struct Caso
    {
        const char *nome;
        QString testo;
        QString atteso;
    };
    // In the row with a blank, 990 letters, the blank and 20 more make 1011 characters. The cut
    // falls after the blank, which stays at the end of the first line, so no character is lost.
    const Caso casi[] = {
        {"998 characters stay", a998, a998},
        {"999 without blanks", a998 + QLatin1Char('b'), a998 + QStringLiteral("\r\nb")},
        {"cut after the last blank",
         QString(990, QLatin1Char('x')) + QStringLiteral(" ") + QString(20, QLatin1Char('y')),
         QString(990, QLatin1Char('x')) + QStringLiteral(" \r\n") + QString(20, QLatin1Char('y'))},
        {"bare LF and CR become CR LF",
         QStringLiteral("uno\ndue\rtre\r\nquattro"),
         QStringLiteral("uno\r\ndue\r\ntre\r\nquattro")},
        {"empty stays empty", QString(), QString()},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(CodificaMail::preparaCorpo(c.testo), c.atteso) << c.nome;
}

TEST(CodificaMail, HeaderWordsAreUtf8AndNeverSplitACharacter)
{
    EXPECT_EQ(CodificaMail::parolaIntestazione(QStringLiteral("Offerta 2024")), QByteArray("Offerta 2024"));
    EXPECT_EQ(CodificaMail::parolaIntestazione(QStringLiteral("Prezzo 5 €")),
              QByteArray("=?UTF-8?B?UHJlenpvIDUg4oKs?="));
    // The line break shrinks to one blank; otherwise the rest of the subject would become a header
    // line of its own.
    EXPECT_EQ(CodificaMail::parolaIntestazione(QStringLiteral("a\r\nBcc: x")), QByteArray("a Bcc: x"));
    // 35 letters then a euro sign (3 bytes): the sign opens the second word whole.
    const QByteArray lunga = CodificaMail::parolaIntestazione(QString(35, QLatin1Char('a')) + QStringLiteral("€è"));
    const QList<QByteArray> parole = lunga.split('\n');
    ASSERT_EQ(parole.size(), 2);
    // The tab marks a folded continuation of the same header. The euro sign and the "è" are 5
    // bytes, which make 8 Base64 characters.
    EXPECT_EQ(parole[1], QByteArray("\t=?UTF-8?B?4oKsw6g=?="));
    EXPECT_EQ(CodificaMail::nomeVisualizzato(QStringLiteral("Ro\"ssi")), QByteArray("\"Ro\\\"ssi\""));
}

TEST(CodificaMail, QuotedPrintableKeepsLinesWithin76)
{
    // A blank before a line break is written as =20, since mail transport may strip it, and the
    // equals sign as =3D. The line break itself stays.
    EXPECT_EQ(CodificaMail::quotedPrintable("caff\xc3\xa8 = 1 \r\nfine"), QByteArray("caff=C3=A8 =3D 1=20\r\nfine"));
    const QByteArray q = CodificaMail::quotedPrintable(QByteArray(200, '\xe8'));
    for (const QByteArray &r : q.split('\n'))
        EXPECT_LE(r.size(), 77);
    // The 200 bytes take 600 characters and need soft breaks; finding all 200 codes shows that no
    // break falls inside one.
    EXPECT_EQ(q.count("=E8"), 200);
}

TEST(CodificaMail, UuAndBase64Lines)
{
    // The first character is the byte count plus 32: 3 gives "#", and 2 gives the quotation mark
    // below, where "=" fills the place of the missing byte.
    EXPECT_EQ(CodificaMail::rigaUU("Cat"), QByteArray("#0V%T"));
    EXPECT_EQ(CodificaMail::rigaUU("Ca"), QByteArray("\"0V$="));
    // 60 bytes make 80 characters, so the first line is full: 76 and the CR.
    EXPECT_EQ(CodificaMail::base64InRighe(QByteArray(60, 'a')).split('\n').first().size(), 77);
    EXPECT_EQ(CodificaMail::decodificaBase64("VXNlcm5hbWU6"), QByteArray("Username:"));
    // One character outside the alphabet empties the whole result instead of being skipped.
    EXPECT_EQ(CodificaMail::decodificaBase64("UGFz!3dvcmQ6"), QByteArray());
    EXPECT_EQ(CodificaMail::decodificaBase64("YQ=="), QByteArray("a"));
}

TEST(CodificaMail, DateBoundaryAndIdTexts)
{
    const QDateTime inverno(QDate(2024, 1, 5), QTime(9, 5, 7), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(CodificaMail::dataMessaggio(inverno), QByteArray("Fri, 5 Jan 2024 09:05:07 +0100"));
    const QDateTime est(QDate(2024, 1, 5), QTime(9, 5, 7), Qt::OffsetFromUTC, -5 * 3600);
    EXPECT_EQ(CodificaMail::dataMessaggio(est), QByteArray("Fri, 5 Jan 2024 09:05:07 -0500"));
    // Day 45296 since 30/12/1899 is B0F0; noon is half a day, 50,000,000 = 2FAF080.
    EXPECT_EQ(CodificaMail::separatore(QDateTime(QDate(2024, 1, 5), QTime(12, 0))),
              QByteArray("----_=_NextPart_000_0000B0F0.02FAF080"));
    const QByteArray id = CodificaMail::idMessaggio(QDateTime(QDate(2024, 1, 5), QTime(9, 5, 7, 12), Qt::UTC),
                                                    QStringLiteral("pc.ditta.it"));
    EXPECT_TRUE(id.startsWith("20240105090507012.")) << id.toStdString();
    EXPECT_TRUE(id.endsWith("@pc.ditta.it"));
    // 17 digits of date and time with a dot, 20 characters in between, then "@pc.ditta.it" with
    // 12.
    EXPECT_EQ(id.size(), 18 + 20 + 12);
}

} // namespace
