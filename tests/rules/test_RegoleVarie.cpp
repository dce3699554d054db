/*
 * Exercises a set of unrelated business rules against a company database: commission rates and
 * numbers, periodic contracts, electronic invoice lookups, the style sheet preview, the recipient
 * code check through an external command, and the JSON text that carries rows to the server. A
 * typical test puts rows in with inserisci, calls the rule, then compares the returned value, the
 * stored rows or the notices gathered in avvisi. Steps inside a test build on the rows and files
 * left by earlier steps, so their order matters. The tests are parameterised and run only through
 * the instantiation at the end.
 */
#include "core/Ambiente.h"
#include "rules/ContrattiPeriodici.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/Provvigioni.h"
#include "rules/RegoleFatturaElettronica.h"

#include "core/Impostazioni.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/Dati.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <thread>

namespace {

// Adds nothing to DbTest; it gives these tests a suite name of their own, which TEST_P and the
// instantiation macro both need.
class RegoleVarie : public DbTest
{};

TEST_P(RegoleVarie, PercentualiDiProvvigioneENumeri)
{
    // Only levels 3 and 7 are filled in, with different rates, so a lookup that picks the wrong
    // "Scaglione" column cannot pass.
    inserisci(db,
              QStringLiteral("Anagrafica Agenti"),
              QStringLiteral("Codice Agente"),
              QStringLiteral("001"),
              {{QStringLiteral("Scaglione 3"), 4.5}, {QStringLiteral("Scaglione 7"), 4.3}});
    EXPECT_EQ(PercProvv(db, QStringLiteral("001"), QStringLiteral("3")), 4.5);
    // 4.3 has no exact binary form, so the exact comparison also requires the rate to come back
    // from the database as the very same double.
    EXPECT_EQ(PercProvv(db, QStringLiteral("001"), QStringLiteral("7")), 4.3);
    // A level of 0, a letter, 10 and an unknown agent all give a rate of 0, and the check on
    // avvisi below requires that none of them raises a notice.
    EXPECT_EQ(PercProvv(db, QStringLiteral("001"), QStringLiteral("0")), 0);
    EXPECT_EQ(PercProvv(db, QStringLiteral("001"), QStringLiteral("A")), 0);
    EXPECT_EQ(PercProvv(db, QStringLiteral("001"), QStringLiteral("10")), 0);
    EXPECT_EQ(PercProvv(db, QStringLiteral("002"), QStringLiteral("3")), 0);
    EXPECT_TRUE(avvisi.voci.isEmpty());

    EXPECT_EQ(GetNuovoNumeroProvvigione(db), 1);
    // 57 goes in before 9, so the expected 58 can only come from the highest number plus one: the
    // last row written would give 10 and a row count 3.
    inserisci(db, QStringLiteral("Provvigioni Testate"), QStringLiteral("Numero Provvigione"), 57);
    inserisci(db, QStringLiteral("Provvigioni Testate"), QStringLiteral("Numero Provvigione"), 9);
    EXPECT_EQ(GetNuovoNumeroProvvigione(db), 58);
}

TEST_P(RegoleVarie, DuePrimiNumeriDiProvvigioneNonCoincidono)
{
    // Two workstations take the very first number of an empty ledger at once: the second
    // waits for the first one's header, then takes the next number.
    TransazioneAzienda prima(db);
    // The fatal check comes before the thread starts. A fatal return while the thread is still
    // joinable would destroy it and terminate the whole test program.
    ASSERT_TRUE(prima.valida());
    // The number is taken inside the open transaction, but its header is not written yet: this is
    // the gap in which a second caller could be given 1 as well.
    const qint32 n1 = GetNuovoNumeroProvvigione(db);
    qint32 n2 = 0;
    bool scritto = false;
    std::thread altra([&] {
        // The thread opens a connection of its own, because two transactions contend only across
        // separate connections. If opening it or starting the transaction fails, the thread just
        // returns: n2 stays 0 and scritto false, so the checks after the join fail.
        DatabaseAzienda b;
        if (!b.apri(parametri()))
            return;
        TransazioneAzienda seconda(b);
        if (!seconda.valida())
            return;
        n2 = GetNuovoNumeroProvvigione(b);
        Query q(b);
        // scritto becomes true only if both the insert and the commit succeed; a failed insert
        // skips the commit.
        scritto = q.esegui(QStringLiteral("INSERT INTO \"Provvigioni Testate\" (\"Numero Provvigione\") VALUES (?)"),
                           {n2})
                  && seconda.commit();
    });
    // The other connection is left time to reach the numbering while this header is pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The wait only makes the overlap likely. If the other thread is slower than that, it finds
    // this header already committed and still gets 2, so a slow machine causes no false failure.
    inserisci(db, QStringLiteral("Provvigioni Testate"), QStringLiteral("Numero Provvigione"), n1);
    EXPECT_TRUE(prima.commit());
    // The join must follow the commit, since the other thread may be waiting for this transaction
    // to end. It also makes n2 and scritto, written by that thread, readable here without a lock.
    altra.join();
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(n2, 2);
    EXPECT_TRUE(scritto);
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Provvigioni Testate\""), {}) && q.next());
    EXPECT_EQ(q.valore(0).toInt(), 2);
}

TEST_P(RegoleVarie, ContrattiPeriodici)
{
    // "ABC" shares the column with the numeric codes: the maximum has to pass over it and give 12,
    // while the existence check must still find it.
    for (const char *c : {"000007", "000012", "ABC"})
        inserisci(db,
                  QStringLiteral("Contratti periodici"),
                  QStringLiteral("Codice contratto"),
                  QString::fromLatin1(c),
                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000001")}});
    EXPECT_EQ(GetMaxCodiceContrattoPeriodico(db), 12);
    EXPECT_TRUE(EsisteContrattoPeriodico(db, QStringLiteral("ABC")));
    EXPECT_FALSE(EsisteContrattoPeriodico(db, QStringLiteral("000008")));
    int riga = 0;
    // Each row has quantity 2 at half the amount, so the rows are worth 100, 50 and 20. The
    // expected total of 120 is 100 + 20: the row in state 1 is left out.
    for (const auto &[stato, importo] : {std::pair{0, 100.0}, {1, 50.0}, {2, 20.0}})
        inserisci(db,
                  QStringLiteral("Contratti periodici righe"),
                  QStringLiteral("Codice contratto"),
                  QStringLiteral("000007"),
                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("riga"), ++riga},
                   {QStringLiteral("Quantità"), 2},
                   {QStringLiteral("Prezzo Unitario"), importo / 2},
                   {QStringLiteral("Stato riga"), stato}});
    EXPECT_EQ(GetImportoContrattoPeriodico(db, QStringLiteral("000007"), QStringLiteral("000001")),
              Valuta::daIntero(120));
    // The contract exists but has no rows, which gives a zero amount.
    EXPECT_EQ(GetImportoContrattoPeriodico(db, QStringLiteral("000012"), QStringLiteral("000001")), Valuta());

    // The code is passed with a trailing blank, yet the contract stored as '000007' must be the
    // one updated.
    ASSERT_TRUE(AggiornaDataUltimaFatturazioneContratto(db,
                                                        5,
                                                        QStringLiteral("000007 "),
                                                        QStringLiteral("000001"),
                                                        QDate(2024, 3, 31)));
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT \"Data ultima fatturazione\" FROM \"Contratti periodici\" WHERE "
                                      "\"Codice contratto\" = '000007'"))
                  .toDateTime()
                  .date(),
              QDate(2024, 3, 31));
    // A missing contract: nothing is written, the failure is reported.
    EXPECT_FALSE(AggiornaDataUltimaFatturazioneContratto(db,
                                                         5,
                                                         QStringLiteral("000099"),
                                                         QStringLiteral("000001"),
                                                         QDate(2024, 3, 31)));
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Contratti periodici\"")).toInt(), 3);
    // The count covers the whole test, so the calls before the missing contract must have raised
    // no notice.
    EXPECT_EQ(avvisi.voci.size(), 1);
}

TEST_P(RegoleVarie, RiferimentiDellaFatturaElettronica)
{
    // The position in this list is the type number that the IsTipoFattura functions take: 0 is the
    // unspecified entry and 8 is TD16. Inserting or reordering entries therefore changes what
    // those functions are asked about.
    const QStringList tipi = TipiDocumentoFE({});
    ASSERT_EQ(tipi.size(), 21);
    EXPECT_EQ(tipi.at(0), QStringLiteral("Non specificato (auto)"));
    EXPECT_EQ(tipi.at(8), QStringLiteral("TD16 - Integr. fatt. rev.char.interno"));
    EXPECT_EQ(tipi.at(20), QStringLiteral("TD29 - Comunicazione per omessa o irregolare fatturazione"));
    // A label passed in takes the place of the default text of entry 0.
    EXPECT_EQ(TipiDocumentoFE(QStringLiteral("(Auto)")).at(0), QStringLiteral("(Auto)"));
    EXPECT_TRUE(IsTipoFatturaIntegrazione(8));
    // Type 8 is an integration but not a foreign one, so the two functions must not be merged.
    EXPECT_FALSE(IsTipoFatturaIntegrazioneEstero(8));
    for (int t : {0, 1}) {
        EXPECT_FALSE(IsTipoFatturaIntegrazione(t));
        EXPECT_FALSE(IsTipoFatturaIntegrazioneEstero(t));
        EXPECT_FALSE(IsTipoFatturaConRiferimentoIdSDI(t));
    }
    EXPECT_TRUE(IsTipoFatturaIntegrazioneEstero(19));
    EXPECT_TRUE(IsTipoFatturaConRiferimentoIdSDI(20));

    EXPECT_EQ(GetNuovoCodiceContrattoPA(db), QStringLiteral("1"));
    DatiPAContratto d;
    // Filled beforehand to prove that a failed lookup clears the structure instead of leaving the
    // values of an earlier contract in it.
    d.numero = QStringLiteral("x");
    EXPECT_FALSE(GetDatiPAContratto(db, QStringLiteral("7"), d));
    EXPECT_TRUE(d.numero.isEmpty());
    for (const char *c : {"7", "12", "A1"})
        inserisci(db,
                  QStringLiteral("PA Contratti"),
                  QStringLiteral("Codice"),
                  QString::fromLatin1(c),
                  {{QStringLiteral("descrizione"), QStringLiteral("Ordine ") + QString::fromLatin1(c)},
                   {QStringLiteral("IndTipo"), 2},
                   {QStringLiteral("Numero"), QStringLiteral(" 45 ")},
                   {QStringLiteral("Data"), QDate(2024, 2, 1)},
                   {QStringLiteral("CIG"), QStringLiteral("Z123")}});
    // The codes are text but are compared as numbers: of 7 and 12 the highest is 12, hence 13. In
    // text order "7" would come after "12", and "A1" after both.
    EXPECT_EQ(GetNuovoCodiceContrattoPA(db), QStringLiteral("13"));
    ASSERT_TRUE(GetDatiPAContratto(db, QStringLiteral("12"), d));
    EXPECT_EQ(d.tipo, 2);
    // Stored as " 45 ": the blanks are trimmed on reading. The description lookup below likewise
    // accepts a code with blanks around it.
    EXPECT_EQ(d.numero, QStringLiteral("45"));
    EXPECT_EQ(d.data, QDate(2024, 2, 1));
    EXPECT_EQ(d.cig, QStringLiteral("Z123"));
    EXPECT_EQ(GetDescrizioneContrattoPA(db, QStringLiteral(" A1 ")), QStringLiteral("Ordine A1"));

    inserisci(db,
              QStringLiteral("RSMTipiDistinta"),
              QStringLiteral("CodiceTipo"),
              QStringLiteral("01"),
              {{QStringLiteral("TipoMerce"), 3}});
    EXPECT_EQ(GetTipoMerceDistintaRSM(db, QStringLiteral("01")), 3);
    EXPECT_EQ(GetTipoMerceDistintaRSM(db, QStringLiteral("09")), 0);
}

TEST_P(RegoleVarie, AnteprimaConFoglioDiStile)
{
    const QString xml = cartella() + QStringLiteral("/fattura.xml");
    const QString xsl = cartella() + QStringLiteral("/foglio.xsl");
    const QString esito = cartella() + QStringLiteral("/anteprima.html");
    // WriteOnly truncates, so each call replaces the earlier content, and the file is closed when
    // f goes out of scope, before the preview reads it. The fatal check leaves only the lambda,
    // not the test.
    const auto scrivi = [](const QString &p, const QByteArray &b) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    scrivi(xml, "<FatturaElettronica><Numero>12</Numero></FatturaElettronica>");
    scrivi(xsl,
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"text\"/><xsl:template match=\"/\">Fattura n. <xsl:value-of "
           "select=\"//Numero\"/></xsl:template></xsl:stylesheet>");
    ASSERT_TRUE(MakeAnteprimaFatturaElettronica(xml, xsl, esito));
    QFile f(esito);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The final line break is not in the template, so it belongs to what the preview writes.
    EXPECT_EQ(f.readAll(), QByteArray("Fattura n. 12\n"));
    EXPECT_TRUE(avvisi.voci.isEmpty());

    // A style sheet may not write files of its own.
    const QString intruso = cartella() + QStringLiteral("/intruso.txt");
    // exsl:document asks the processor for a second output file. The sheet is otherwise well
    // formed, so a processor that honoured the element would create intruso.txt; the outcome of
    // the call itself is left open.
    scrivi(xsl,
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
           "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
           "<xsl:template match=\"/\"><exsl:document href=\""
               + intruso.toUtf8()
               + "\">x</exsl:document>"
                 "</xsl:template></xsl:stylesheet>");
    (void) MakeAnteprimaFatturaElettronica(xml, xsl, esito);
    EXPECT_FALSE(QFile::exists(intruso));

    // The earlier preview is removed first, so that its absence afterwards shows the failed call
    // wrote nothing.
    QFile::remove(esito);
    // Numero is never closed, so the XML does not parse.
    scrivi(xml, "<FatturaElettronica><Numero>12</FatturaElettronica>");
    EXPECT_FALSE(MakeAnteprimaFatturaElettronica(xml, xsl, esito));
    EXPECT_FALSE(QFile::exists(esito));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci.at(0).testo.startsWith(QStringLiteral("Errore durante il caricamento del file XML '") + xml
                                                   + QStringLiteral("'\n")));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Metodo MakeAnteprimaFatturaElettronica()"));

    // The XML is made well formed again, so the failure must now come from the truncated style
    // sheet.
    scrivi(xml, "<FatturaElettronica/>");
    scrivi(xsl, "<xsl:stylesheet");
    EXPECT_FALSE(MakeAnteprimaFatturaElettronica(xml, xsl, esito));
    EXPECT_TRUE(
        avvisi.voci.last().testo.startsWith(QStringLiteral("Errore durante il caricamento del foglio di stile '")));
}

TEST_P(RegoleVarie, VerificaCodiceDestinatarioConLoStrumentoEsterno)
{
    QString messaggio;
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Comando Tramelo SDI"), cartella() + QStringLiteral("/manca.sh")));
    // The code itself is well formed, with 7 letters and digits, so the failure comes from the
    // missing command, whose path the message has to name.
    EXPECT_FALSE(VerificaCodiceUnivocoWS(db, QStringLiteral("ABC1234"), messaggio));
    EXPECT_TRUE(messaggio.contains(cartella() + QStringLiteral("/manca.sh"))) << messaggio.toStdString();

    // A stand-in tool that writes its arguments into the result file.
    const QString strumento = cartella() + QStringLiteral("/strumento.sh");
    QFile f(strumento);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first argument is the result file. printf repeats its format for each value, so the file
    // receives arguments two to four and then the argument count, each followed by a bar.
    f.write("#!/bin/sh\nprintf '%s|' \"$2\" \"$3\" \"$4\" \"$#\" > \"$1\"\n");
    // Closed before it is run: the content must be on disk, and Linux refuses to execute a file
    // still open for writing.
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Comando Tramelo SDI"), strumento));
    EXPECT_TRUE(VerificaCodiceUnivocoWS(db, QStringLiteral("ABC1234"), messaggio));
    EXPECT_EQ(messaggio,
              QStringLiteral("Il codice univoco 'ABC1234' è stato verificato correttamente tramite il Web Service"));
    QFile r(Ambiente::cartellaTempSessione() + QStringLiteral("/ResultQueryWsPA.txt"));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // The count of 4 includes the result path, and shows that each value arrived as one separate
    // argument.
    EXPECT_EQ(r.readAll(), QByteArray("WS06|HUDELMAK|ABC1234|4|"));
    r.close();

    // Anything but 6 or 7 letters or digits never reaches the tool.
    for (const char *c : {"AB 1234", "ABC12", "ABC;rm", "ABCDEFGH", "\"$(x)\""}) {
        // The result file of the previous successful call must go first, or its presence would
        // look like a run of the tool. "AB 1234", "ABC;rm" and the quoted text have an accepted
        // length and fail on their characters; the other two fail on length alone.
        QFile::remove(r.fileName());
        EXPECT_FALSE(VerificaCodiceUnivocoWS(db, QString::fromLatin1(c), messaggio)) << c;
        EXPECT_FALSE(QFile::exists(r.fileName())) << c;
    }
}

// The rows of a set statement reach the server as one JSON text: whatever a text holds (quotes,
// backslashes, line ends, control characters, accents), the server reads back the values given.
TEST_P(RegoleVarie, RigheInUnTestoJson)
{
    // The literal is split after \x01 because the following f is a hexadecimal digit and would be
    // read as part of the escape. The last character lies outside the 16-bit range and takes two
    // QChar units.
    const QString difficile = QStringLiteral("a\"b\\c\nd\te\r\x01"
                                             "f/è€ \U0001F600");
    // The rows mix what is easily lost on the way: an integer beyond 32 bits, a negative exponent,
    // an empty text, and invalid QVariants, which must become JSON nulls.
    const QList<QVariantList> righe{{difficile, 0.1, qint64(12345678901), QVariant()},
                                    {QVariant(), -2.5e-7, 0, QStringLiteral("z")},
                                    {QStringLiteral(""), 3.0, -7, QStringLiteral("\"")}};
    const QString json = RigheJson(db,
                                   {QStringLiteral("t"), QStringLiteral("n"), QStringLiteral("i"), QStringLiteral("z")},
                                   righe);
    QJsonParseError errore;
    const QJsonArray letto = QJsonDocument::fromJson(json.toUtf8(), &errore).array();
    // Checked before the content, because a failed parse yields an empty array and would hide the
    // cause.
    ASSERT_EQ(errore.error, QJsonParseError::NoError) << json.toStdString();
    ASSERT_EQ(letto.size(), 3);
    EXPECT_EQ(letto.at(0)[QStringLiteral("t")].toString(), difficile);
    EXPECT_EQ(letto.at(0)[QStringLiteral("n")].toDouble(), 0.1);
    EXPECT_EQ(letto.at(0)[QStringLiteral("i")].toInteger(), 12345678901);
    EXPECT_TRUE(letto.at(0)[QStringLiteral("z")].isNull());
    EXPECT_TRUE(letto.at(1)[QStringLiteral("t")].isNull());
    EXPECT_EQ(letto.at(1)[QStringLiteral("n")].toDouble(), -2.5e-7);
    EXPECT_EQ(letto.at(2)[QStringLiteral("t")].toString(), QString());
    EXPECT_EQ(letto.at(2)[QStringLiteral("z")].toString(), QStringLiteral("\""));
    // json_to_recordset belongs to PostgreSQL, so on the other engine the test ends with the
    // parsed text.
    if (db.motore() != MotoreDb::Postgres)
        return;
    Query q(db);
    // The parameter is bound as text and cast on the server, and the column list gives the types
    // the values are read back with; bigint is what keeps 12345678901 whole.
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT t, n, i, z FROM json_to_recordset(CAST(? AS json)) AS v(t text, n double "
                                "precision, i bigint, z text)"),
                 {json}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toString(), difficile);
    EXPECT_EQ(q.valore(1).toDouble(), 0.1);
    EXPECT_EQ(q.valore(2).toLongLong(), 12345678901);
    EXPECT_TRUE(q.valore(3).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.valore(0).isNull());
    EXPECT_EQ(q.valore(1).toDouble(), -2.5e-7);
}

// Without this instantiation GoogleTest would run none of the TEST_P bodies above.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RegoleVarie);

} // namespace
