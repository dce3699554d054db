/*
 * Pins down the exact output of the text helpers under the mail code: string builder, JSON reader
 * and writer, Base64 and AES. Most expectations are literal strings, so a change in spacing,
 * escaping or error wording fails here. The JSON reader keeps its error text between calls, and
 * the tests therefore read it straight after each parse. The AES test works through round trips
 * rather than fixed ciphertext.
 */
#include "mail/ModAES.h"
#include "mail/ModBase64.h"
#include "mail/ModJSON.h"
#include "mail/cStringBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(StringBuilder, GrowsByChunksAndEditsInPlace)
{
    cStringBuilder s;
    s.Append(QStringLiteral("x"));
    // One character already reserves a whole chunk; the 8193rd, added below, takes a second one.
    EXPECT_EQ(s.Capacity(), 8192);
    EXPECT_EQ(s.Length(), 1);
    s.Append(QString(8192, QLatin1Char('y')));
    EXPECT_EQ(s.Capacity(), 16384);
    cStringBuilder p;
    p.setChunkSize(4);
    p.Append(QStringLiteral("0123456789"));
    // Ten characters in chunks of 4 round up to three chunks, 12.
    EXPECT_EQ(p.Capacity(), 12);
    p.setTheString(QStringLiteral("bc"));
    ASSERT_TRUE(p.Insert(0, QStringLiteral("a")));
    EXPECT_EQ(p.toString(), QStringLiteral("abc"));
    // Insert counts from 0 and accepts the end itself: 3 is the end of "abc", while 5 lies beyond
    // the end of "abcd", which is 4.
    ASSERT_TRUE(p.Insert(3, QStringLiteral("d")));
    EXPECT_FALSE(p.Insert(5, QStringLiteral("e")));
    EXPECT_EQ(p.toString(), QStringLiteral("abcd"));
    ASSERT_TRUE(p.Remove(1, 1));
    EXPECT_EQ(p.toString(), QStringLiteral("acd"));
    // Two characters from index 2 would run past the three of "acd", so the call is refused and
    // the text stays as it was.
    EXPECT_FALSE(p.Remove(2, 2));
    // Find answers with a position counted from 1, leaving 0 for not found: "d" is third in "acd".
    // Starting at 0 or at 1 gives the same result.
    EXPECT_EQ(p.Find(QStringLiteral("d"), 0), 3);
    EXPECT_EQ(p.Find(QStringLiteral("D"), 1, Qt::CaseInsensitive), 3);
    EXPECT_EQ(p.Find(QStringLiteral(" ")), 0); // the spare capacity does not count
    p.AppendNL(QStringLiteral("e"));
    EXPECT_EQ(p.toString(), QStringLiteral("acde\r\n"));
    p.Append(QString(20, QLatin1Char('z')));
    // "acde\r\n" plus 20 letters makes 26 characters, so 2 remain and HeapMinimize may keep at
    // most one chunk of 4 to spare.
    ASSERT_TRUE(p.Remove(0, 24));
    p.HeapMinimize();
    EXPECT_LE(p.Capacity() - p.Length(), 4);
    p.Clear();
    EXPECT_TRUE(p.toString().isEmpty());
    EXPECT_EQ(p.Capacity(), 0);
}

TEST(Json, TheLenientReaderCollectsItsProblems)
{
    struct Caso
    {
        const char *testo;
        const char *comeJson; // the tree written back
        const char *errore;   // the start of the error text
    };
    // Commas may be missing or trailing, quotes may be single or absent, and comments are skipped.
    // Blanks inside a quoted key are dropped, a repeated key keeps its first value, and an unknown
    // escape such as \q loses only its backslash. Positions in the errors count from 1, so the "t"
    // of "[tru]" is at 2.
    const Caso casi[] = {
        {"( { a: 1, 'b' : 'x', } )", "{\"a\":1,\"b\":\"x\"}", ""},
        {"{\"first name\": \"Mario\"}", "{\"firstname\":\"Mario\"}", ""},
        {"/* tre numeri */ [1 2 3]", "[1,2,3]", ""},
        {"// riga\n[1.5e2, -2]", "[150,-2]", ""},
        {"{\"a\": 1, \"a\": 2}",
         "{\"a\":1}",
         "This key is already associated with an element of this collection: a\r\n"},
        {"[tru]", "[false]", "Invalid Boolean at position 2 : tru]\r\n"},
        {"[nul]", "[]", "Invalid null value at position 2 : nul]\r\n"},
        {"{\"s\": \"\\u00e8\\q\\n\"}", "{\"s\":\"\\u00E8q\\n\"}", ""},
        {"[1, 2", "[1,]", "Missing ']': [1, 2\r\n"}, // a number the text ends in stays empty
        {"{\"a\": #}", "{\"a\":}", "Invalid Value at position 7 : #}\r\n"},
    };
    for (const Caso &c : casi) {
        const auto v = ModJSON::ParseJSON(QString::fromUtf8(c.testo));
        // A damaged text still gives a tree, so a caller learns of the damage only from
        // GetErroriJSON().
        ASSERT_TRUE(v.has_value()) << c.testo;
        EXPECT_EQ(ModJSON::ToJSON(*v), QString::fromUtf8(c.comeJson)) << c.testo;
        // Rows without an error follow rows with one, which proves that each parse starts with an
        // empty error text.
        EXPECT_EQ(ModJSON::GetErroriJSON(), QString::fromUtf8(c.errore)) << c.testo;
    }
    // A bare number is no list or map, and here no tree comes back at all.
    EXPECT_FALSE(ModJSON::ParseJSON(QStringLiteral("42")).has_value());
    EXPECT_EQ(ModJSON::GetErroriJSON(), QStringLiteral("Invalid JSON"));
    EXPECT_FALSE(ModJSON::AzzeraErroriJSON());
    EXPECT_TRUE(ModJSON::GetErroriJSON().isEmpty());
}

TEST(Json, NestingIsBoundedWithAnError)
{
    // Up to the bound a tree reads whole; past it the reading stops with one error, no crash.
    const QString limite = QString(500, QLatin1Char('[')) + QString(500, QLatin1Char(']'));
    const auto buono = ModJSON::ParseJSON(limite);
    ASSERT_TRUE(buono.has_value());
    EXPECT_TRUE(ModJSON::GetErroriJSON().isEmpty());
    EXPECT_EQ(ModJSON::ToJSON(*buono), limite);
    // The three texts go past the bound with lists never closed, with balanced lists just one
    // level too deep, and with maps.
    for (const QString &testo : {QString(100000, QLatin1Char('[')),
                                 QString(501, QLatin1Char('[')) + QString(501, QLatin1Char(']')),
                                 QStringLiteral("{\"a\":").repeated(100000)}) {
        const auto v = ModJSON::ParseJSON(testo);
        ASSERT_TRUE(v.has_value());
        EXPECT_TRUE(ModJSON::GetErroriJSON().startsWith(QStringLiteral("Nesting deeper than 500 levels at position ")));
        // One line break means one error: the levels left open do not each add a missing bracket
        // of their own.
        EXPECT_EQ(ModJSON::GetErroriJSON().count(QStringLiteral("\r\n")), 1);
    }
}

TEST(Json, WriterEscapesAndRecordsCarryTheirCount)
{
    EXPECT_EQ(ModJSON::CodificaStringaJSON(QStringLiteral("a\"/\\\tè€")),
              QStringLiteral("a\\\"\\/\\\\\\t\\u00E8\\u20AC"));
    // This escaper writes braces as codes and gives the euro sign as 0080, its Windows-1252 byte,
    // where the one above gives the Unicode 20AC. The two are not interchangeable.
    EXPECT_EQ(ModJSON::EscapeStringaJSON(QStringLiteral("{'x'}è€")),
              QStringLiteral("\\u007B\\'x\\'\\u007D\\u00E8\\u0080"));
    EXPECT_EQ(ModJSON::RecordsToJSON(QString()), QStringLiteral("null"));
    // In the input "~" separates names from values and "|" separates records. The count is written
    // as a quoted text, "2".
    EXPECT_EQ(ModJSON::RecordsToJSON(QStringLiteral("Codice~001~Nome~Rossi \"R\"|Codice~002~Nome~Bianchi")),
              QStringLiteral("( {\"Records\": [\r\n{\"Codice\":\"001\",\"Nome\":\"Rossi \\\"R\\\"\"},\r\n"
                             "{\"Codice\":\"002\",\"Nome\":\"Bianchi\"}\r\n], \"RecordCount\":\"2\" } )"));
    // The keys go in as z, a, b and must come out in that order, not sorted.
    ValoreJSON m;
    m.tipo = ValoreJSON::Tipo::Mappa;
    m.mappa.emplace_back(QStringLiteral("z"), ValoreJSON::diNumero(1.5));
    m.mappa.emplace_back(QStringLiteral("a"), ValoreJSON::nullo());
    m.mappa.emplace_back(QStringLiteral("b"), ValoreJSON::diBooleano(true));
    EXPECT_EQ(ModJSON::ToJSON(m), QStringLiteral("{\"z\":1.5,\"a\":null,\"b\":true}"));
}

TEST(Base64, OwnEncoderAndItsErrors)
{
    EXPECT_EQ(ModBase64::CodificaBase64Testo(QStringLiteral("abc")), QStringLiteral("YWJj"));
    EXPECT_EQ(ModBase64::CodificaBase64Testo(QStringLiteral("ab")), QStringLiteral("YWI="));
    EXPECT_EQ(ModBase64::CodificaBase64Array({}), QString());
    // "YT8=" is the encoding of "a?": a character that does not fit in one byte becomes a question
    // mark, so this encoder does not write UTF-8.
    EXPECT_EQ(ModBase64::CodificaBase64Testo(QStringLiteral("a€")), QStringLiteral("YT8="));
    // The second argument limits the input to its first two bytes, hence the same result as for
    // "ab".
    EXPECT_EQ(ModBase64::CodificaBase64Byte("abcdef", 2), QStringLiteral("YWI="));
    EXPECT_EQ(ModBase64::DecodificaBase64Testo(QStringLiteral("YWI=")), QStringLiteral("ab"));
    // The bytes E8 and E7 are read as one character each, as in Latin-1.
    EXPECT_EQ(ModBase64::DecodificaBase64Testo(QStringLiteral("6Oc=")), QStringLiteral("\u00e8\u00e7"));
    QString errore;
    // Five characters cannot be whole groups of four. The second failure below replaces the error
    // text instead of adding to it.
    EXPECT_TRUE(ModBase64::DecodificaBase64Byte(QStringLiteral("YWJjZ"), &errore).isEmpty());
    EXPECT_EQ(errore, QStringLiteral("Length of Base64 encoded input string is not a multiple of 4."));
    EXPECT_TRUE(ModBase64::DecodificaBase64Byte(QStringLiteral("YW*j"), &errore).isEmpty());
    EXPECT_EQ(errore, QStringLiteral("Illegal character in Base64 encoded data."));
}

TEST(Aes, TextsComeBackOnlyWithTheirPassword)
{
    const QString testo = QStringLiteral("Conto 1.234,56 € – è");
    const QString cifrato = ModAES::CifraTestoAES(testo, QStringLiteral("segreta"));
    ASSERT_FALSE(cifrato.isEmpty());
    EXPECT_TRUE(cifrato.endsWith(QStringLiteral("\r\n")));
    // Equal text and password give equal output, so nothing random enters the encryption.
    EXPECT_EQ(cifrato, ModAES::CifraTestoAES(testo, QStringLiteral("segreta")));
    EXPECT_EQ(ModAES::DecifraTestoAES(cifrato, QStringLiteral("segreta")), testo);
    // A wrong password need not give an empty result; it is only certain not to give the text
    // back.
    EXPECT_NE(ModAES::DecifraTestoAES(cifrato, QStringLiteral("altra")), testo);
    EXPECT_TRUE(ModAES::CifraTestoAES(QString(), QStringLiteral("p")).isEmpty());
    EXPECT_TRUE(ModAES::DecifraTestoAES(QStringLiteral("non è base64!"), QStringLiteral("p")).isEmpty());
    // Counter mode: the first keystream block encrypts counter 1; the same bytes twice give
    // the same output, and the HMAC of the data before the step equals that after undoing it.
    QByteArray dati("0123456789abcdefXYZ");
    QByteArray prima(1, '\0');
    prima.resize(20);
    QString errore;
    ASSERT_TRUE(ModAES::TrasformaAESCtr(dati, "pw", QStringLiteral("sale"), 16, errore, &prima));
    QByteArray dopo(1, '\x01');
    dopo.resize(20);
    // Counter mode XORs the data with a keystream, so repeating the call with the same password
    // and salt restores them in place. The 19 bytes fill one AES block of 16 and part of a second.
    ASSERT_TRUE(ModAES::TrasformaAESCtr(dati, "pw", QStringLiteral("sale"), 16, errore, &dopo));
    EXPECT_EQ(dati, QByteArray("0123456789abcdefXYZ"));
    EXPECT_EQ(prima, dopo);
    // A size of 20 is refused with an error text where 16 was accepted.
    EXPECT_FALSE(ModAES::TrasformaAESCtr(dati, "pw", QString(), 20, errore));
    EXPECT_EQ(errore, QStringLiteral("Unsupported encryption"));
}

} // namespace
