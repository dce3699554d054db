/*
 * Exercises a memory of reads tied to a database connection, on rows the tests prepare themselves.
 * The lookups receive the connection and not the memory, so opening a MemoriaLetture on it is
 * enough to change where their answers come from, until it is destroyed. One test fills the memory
 * by ordinary reading, after a simulated failure; the other fills it ahead with precarica and
 * compares its answers with those taken before it was open. Changing a row behind the open memory
 * shows which source answered, and the difference between two values of IstruzioniEseguite shows
 * how many statements ran.
 */
#include "RigheProva.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "support/DbTest.h"
#include "support/Righe.h"

namespace {

// A batch's memory of reads: kept while it is open and only then, never an answer of a failed
// statement.
using MemoriaLettureTest = DbTest;

CORVELLA_SU_ENTRAMBI_I_MOTORI(MemoriaLettureTest);

TEST_P(MemoriaLettureTest, TieneSoloLeLettureRiusciteEFinoAllaSuaChiusura)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Codici Iva"),
                              {{QStringLiteral("Codice IVA"), QStringLiteral("022")},
                               {QStringLiteral("Descrizione Iva"), QStringLiteral("IVA 22%")},
                               {QStringLiteral("Aliquota"), 22}}));
    // The row is stored as 022 and asked for as 22; the expected 22,00 shows that the shorter code
    // reaches it. The code is rebuilt on each call, so every read starts from the same text.
    const auto aliquota = [this] {
        QString codice = QStringLiteral("22");
        return GetAliquotaIva(db, codice);
    };
    const auto cambia = [this](int valore) {
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Aliquota\" = ? WHERE \"Codice IVA\" = '022'"),
                              {valore}));
    };
    {
        // The enclosing block sets the life of the memory: it must be destroyed before the checks
        // that follow the block.
        MemoriaLetture memoria(db);
        // A read whose statement fails is not kept: the next one reads again.
        ImpostaGuastoDiProva([](const QString &sql) { return sql.contains(QLatin1String("Codici Iva")); });
        (void) aliquota();
        // The fault matches any statement containing Codici Iva, so it has to be lifted before the
        // next read and before cambia, whose UPDATE names the same table.
        ImpostaGuastoDiProva({});
        EXPECT_EQ(aliquota(), QStringLiteral("22,00"));
        cambia(10);
        // The table holds 10 by now; the earlier successful read of 22 still answers.
        EXPECT_EQ(aliquota(), QStringLiteral("22,00"));
    }
    EXPECT_EQ(MemoriaLetture::di(db), nullptr);
    EXPECT_EQ(aliquota(), QStringLiteral("10,00"));
    // Two reads of the same code with no memory open follow the table: 10 before this change, 4
    // after it.
    cambia(4);
    EXPECT_EQ(aliquota(), QStringLiteral("4,00"));
}

// Rows read for a set of keys answer every whole-key read as the database does, the key the
// table lacks included, without a statement; any other read still asks the database.
TEST_P(MemoriaLettureTest, RigheLetteInsiemeRispondonoComeIlDatabase)
{
    const QString clienti = QStringLiteral("Anagrafica Clienti"), destinazioni = QStringLiteral("Destinazioni");
    ASSERT_TRUE(inserisciRiga(db,
                              clienti,
                              {{QStringLiteral("Codice Cliente"), QStringLiteral("AB01")},
                               {QStringLiteral("Ragione Sociale"), QStringLiteral("Àlfa Srl")},
                               {QStringLiteral("Codice Nazione"), QStringLiteral("IT")},
                               {QStringLiteral("Data Esenzione"), QDateTime(QDate(2025, 3, 1), QTime())},
                               {QStringLiteral("Fido"), 1500.5}}));
    ASSERT_TRUE(inserisciRiga(db,
                              clienti,
                              {{QStringLiteral("Codice Cliente"), QStringLiteral("AB02")},
                               {QStringLiteral("Ragione Sociale"), QStringLiteral("Beta")}}));
    ASSERT_TRUE(inserisciRiga(db,
                              destinazioni,
                              {{QStringLiteral("Tipo clifor"), QStringLiteral("C")},
                               {QStringLiteral("Codice Anagrafico"), QStringLiteral("AB01")},
                               {QStringLiteral("Codice destinazione"), QStringLiteral("D1")},
                               {QStringLiteral("Descrizione destinazione"), QStringLiteral("Magazzino")}}));
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Ragione Sociale\" = 'Ditta'"), {}));
    const QStringList colonne{QStringLiteral("Ragione Sociale"),
                              QStringLiteral("Codice Nazione"),
                              QStringLiteral("Data Esenzione"),
                              QStringLiteral("Fido"),
                              QStringLiteral("Numero Esenzione")};
    struct Lettura
    {
        QString tabella;
        // Values go by position: for Destinazioni they are type, account code and destination
        // code, as in the row inserted above.
        QVariantList chiave;
        QStringList colonne;
    };
    const QList<Lettura> letture{
        {clienti, {QStringLiteral("AB01")}, colonne},
        {clienti, {QStringLiteral("ab01")}, colonne}, // the database compares codes without case
        {clienti, {QStringLiteral("AB02")}, colonne}, // Null values
        {clienti, {QStringLiteral("ZZ99")}, colonne}, // no such row
        {clienti, {QString()}, colonne},
        {clienti, {QStringLiteral("AB01")}, {}},
        {destinazioni,
         {QStringLiteral("C"), QStringLiteral("AB01"), QStringLiteral("D1")},
         {QStringLiteral("Descrizione destinazione"), QStringLiteral("Telefono")}},
        {destinazioni, {QStringLiteral("C"), QStringLiteral("AB01"), QStringLiteral("D9")}, {QStringLiteral("Cap")}},
    };
    const auto leggiTutto = [&] {
        QStringList out;
        for (const Lettura &l : letture) {
            const auto r = RicercaChiave::leggi(db, l.tabella, l.chiave, l.colonne);
            QString riga = r ? QStringLiteral("trovata") : QStringLiteral("assente");
            // The column count comes from the result, so the entry with an empty column list is
            // compared on whatever columns come back. Type and null flag are part of the text, so
            // a remembered value must match in those too.
            for (int i = 0; r && i < r->colonne(); ++i)
                riga += QStringLiteral("|%1:%2:%3").arg(int(r->tipo(i))).arg(r->nullo(i)).arg(r->T(i));
            out << riga;
        }
        const auto a = RicercaChiave::primoRecord(db,
                                                  QStringLiteral("Tabella Azienda"),
                                                  {QStringLiteral("Ragione Sociale")});
        out << (a ? a->T(0) : QStringLiteral("assente"));
        return out;
    };
    // Taken before the memory opens; later it would compare the memory with itself.
    const QStringList dalDatabase = leggiTutto();
    // The prefix stops at the first digit of 1500.5, so the rest of that number's format is not
    // fixed here.
    ASSERT_TRUE(dalDatabase.first().startsWith(QStringLiteral("trovata|0:0:Àlfa Srl|0:0:IT|8:0:01/03/2025|6:0:1")))
        << dalDatabase.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dalDatabase.at(3), QStringLiteral("assente"));

    MemoriaLetture memoria(db, MemoriaLetture::Ambito::Stampe);
    quint64 prima = IstruzioniEseguite();
    RicercaChiave::precarica(db,
                             clienti,
                             {{QStringLiteral("AB01")},
                              {QStringLiteral("ab01")},
                              {QStringLiteral("AB02")},
                              {QStringLiteral("ZZ99")},
                              {QString()}});
    RicercaChiave::precarica(db,
                             destinazioni,
                             {{QStringLiteral("C"), QStringLiteral("AB01"), QStringLiteral("D1")},
                              {QStringLiteral("C"), QStringLiteral("AB01"), QStringLiteral("D9")}});
    RicercaChiave::precaricaPrimoRecord(db, QStringLiteral("Tabella Azienda"));
    // One statement for each call, not for each key: five customer keys, two destinations and the
    // first record cost 3, not 8.
    EXPECT_EQ(IstruzioniEseguite() - prima, 3u);
    // What changes now is not seen until the memory closes: the batch never writes these.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Fido\" = 7"), {}));
    // Counted afresh so that the UPDATE stays out of the difference. The nine reads that follow
    // must run no statement and still give the old Fido, though the table holds 7.
    prima = IstruzioniEseguite();
    EXPECT_EQ(leggiTutto(), dalDatabase);
    EXPECT_EQ(IstruzioniEseguite() - prima, 0u);

    // A key never asked for, a partial key and a column the table lacks go to the database.
    prima = IstruzioniEseguite();
    EXPECT_FALSE(RicercaChiave::leggi(db, clienti, {QStringLiteral("AB03")}, colonne));
    // Two of the three key values are enough to find destination D1, but the memory was filled by
    // whole keys.
    EXPECT_TRUE(RicercaChiave::leggi(db, destinazioni, {QStringLiteral("C"), QStringLiteral("AB01")}, {}));
    EXPECT_EQ(IstruzioniEseguite() - prima, 2u);
    // The result is empty for an absent row and for a failed statement alike; the error left on
    // the connection shows that this one reached the database and failed.
    EXPECT_FALSE(RicercaChiave::leggi(db, clienti, {QStringLiteral("AB01")}, {QStringLiteral("Colonna che non c'è")}));
    EXPECT_TRUE(db.ultimoErrore().presente());
}

} // namespace
