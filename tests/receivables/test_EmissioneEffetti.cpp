/*
 * Exercises the issue of bank receipts, bills of exchange and remittances from stored bills to
 * RIBA files, printed forms and window, and compares each result with values worked out by hand.
 * SetUp fills the shared Sessione and the tables; the tests then call generaRiba, stampa or
 * segnaEmessi and look at the output folder, the issued marks, the stamp counts and a snapshot of
 * the archives. A definitive run writes marks and takes a hold kept as a stored reference, so some
 * tests add a second connection or a child program to collide with it. The two Programma tests are
 * those children: they skip themselves unless a parent started them, and their barrier names,
 * workstation names and environment variable must match the parent's. The fault tests install a
 * hook that fails one database statement, and clear it before they read the tables.
 */
#include "ProvaScadenze.h"
#include "RecordRiba.h"

#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/TransazioneAzienda.h"
#include "receivables/EmissioneEffetti.h"
#include "receivables/RegistroScadenze.h"
#include "receivables/clsDistinteEffetti.h"
#include "receivables/frmEmissioneEffetti.h"
#include "support/AttesaModale.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"
#include "support/Finestre.h"
#include "support/PagineStampaProva.h"
#include "core/ImportoInLettere.h"
#include "support/StampaPdfProva.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Joins the expected records the way the file holds them: CR LF follows each record, the last one
// included, so a file lacking the final line end differs. Latin-1 gives one byte per character,
// which keeps columns and bytes the same when a text has an accented letter.
QByteArray righeCrLf(const QStringList &r)
{
    QByteArray b;
    for (const QString &x : r)
        b += x.toLatin1() + "\r\n";
    return b;
}

// A file that is missing or cannot be opened reads as an empty array, so the comparison in the
// caller fails with a readable difference instead of stopping here.
QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The company, its bank with the RIBA codes and two bank lists of that bank: list 1 holds the
// receipts 1 (1,234.50, stamp 2.00) and 2 (100.00, stamp 2.00, a public contract with a CIG)
// and the bill of exchange 4; list 2 the receipt 3 (25.00), whose debtor bank is not in the
// customers' banks.
class EmissioneEffettiTest : public ProvaScadenze
{
protected:
    // The base fixture prepares the database first and may skip the test or fail. In GoogleTest
    // either one just leaves the base function, so this method has to test for both before it
    // touches the database.
    void SetUp() override
    {
        ProvaScadenze::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Sessione is one object for the whole process, and the code under test reads its settings
        // from there. They are set again for each test, so that a value changed by an earlier one
        // does not carry over.
        Sessione &s = Sessione::corrente();
        s.azienda.ValutaDiConto = QStringLiteral("E");
        s.azienda.CambioFissoLireEuro = 1936.27;
        s.IdPostazione = QStringLiteral("PC01");
        // Lists, banks, stamps and contracts are emptied so that the tests can compare whole
        // tables. A leftover stamp row, for instance, would change the text that bolli() returns.
        for (const char *t : {"Distinte", "Distinte Righe", "Banche Azienda", "Bolli utilizzati", "PA Contratti"})
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // The UPDATE below has no WHERE and would succeed on an empty table without storing
        // anything. This makes sure there is a row for it to change.
        Query n(db);
        ASSERT_TRUE(n.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\""), {}) && n.next());
        if (n.valore(0).toInt() == 0) {
            ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Tabella Azienda"), {{QStringLiteral("Cap"), QString()}}));
        }
        // The options chosen here are the starting point of the tests: issued bills are not closed
        // as paid, three bills go on a page and the paper is blank ('B'). Tests that need
        // something else update the same row. The company name has 31 characters on purpose for
        // record 20, which splits it after 24.
        ASSERT_TRUE(Query(db).esegui(
            QStringLiteral(
                "UPDATE \"Tabella Azienda\" SET \"Ragione Sociale\" = ?, \"Indirizzo\" = ?, \"Citta\" = ?, "
                "\"Cap\" = ?, \"Provincia\" = ?, \"Partita Iva\" = ?, \"Codice Fiscale\" = ?, "
                "\"Rappresentante Azienda\" = ?, \"Telefono\" = ?, \"Fax\" = ?, \"Chiudi effetti emessi\" = 0, "
                "\"Autorizzazione bolli\" = 0, \"Effetti per pagina\" = 3, \"Tipo foglio stampa effetti\" = 'B'"),
            {QStringLiteral("Officine Meccaniche Brianza Srl"),
             QStringLiteral("Via Roma 1"),
             QStringLiteral("Monza"),
             QStringLiteral("20900"),
             QStringLiteral("MB"),
             QStringLiteral("09876543210"),
             QString(),
             QStringLiteral("Mario Brambilla"),
             QStringLiteral("039 123456"),
             QString()}));
        // The bank code 00001 and the ABI code 05428 differ, so the file name RIB05428_001.TXT
        // shows that the ABI was used. The authorisation date of 1 February 2003 comes out as
        // 010203 in record 51, where day, month and year cannot be mistaken for one another.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Azienda"),
                                  {{QStringLiteral("Codice banca"), QStringLiteral("00001")},
                                   {QStringLiteral("Codice Agenzia"), QStringLiteral("00001")},
                                   {QStringLiteral("descrizione"), QStringLiteral("Banca della Brianza")},
                                   {QStringLiteral("Codice SIA"), QStringLiteral("A1B2C")},
                                   {QStringLiteral("Codice ABI"), QStringLiteral("05428")},
                                   {QStringLiteral("Codice CAB"), QStringLiteral("11101")},
                                   {QStringLiteral("Riferimento mittente"), QStringLiteral("DIMOSTRAZIONE SRL")},
                                   {QStringLiteral("Conto ordinante"), QStringLiteral("000000123456")},
                                   {QStringLiteral("Firma azienda"), QStringLiteral("DIMOSTRAZIONE SRL")},
                                   {QStringLiteral("Intendenza"), QStringLiteral("MILANO")},
                                   {QStringLiteral("Numero autorizzazione"), QStringLiteral("12345")},
                                   {QStringLiteral("Data autorizzazione"), QDate(2003, 2, 1)}}));
        // Customer 000001 has a VAT number and no fiscal code, customer 000002 the reverse.
        // Between them they cover both sources of the field at column 71 of record 30.
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Partita Iva\" = ?, \"Codice "
                                                    "Fiscale\" = ? WHERE \"Codice Cliente\" = ?"),
                                     {QStringLiteral("01234567890"), QString(), QStringLiteral("000001")}));
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Partita Iva\" = ?, \"Codice "
                                                    "Fiscale\" = ? WHERE \"Codice Cliente\" = ?"),
                                     {QString(), QStringLiteral("BNCMRA80A01F205X"), QStringLiteral("000002")}));
        // The contract has a CIG and an empty CUP, so the expected record 50 of bill 2 ends with
        // the CIG text and has nothing for the CUP.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("PA Contratti"),
                                  {{QStringLiteral("Codice"), QStringLiteral("C1")},
                                   {QStringLiteral("descrizione"), QStringLiteral("Comune")},
                                   {QStringLiteral("CIG"), QStringLiteral("Z1234567890")},
                                   {QStringLiteral("CUP"), QString()}}));

        // daGrezzo takes the amount in ten-thousandths: 12345000 / 10000 = 1234.50. The RIBA file
        // wants cents, so the same amount appears there as 0000000123450.
        Scadenza uno = scadenza(1, QStringLiteral("RB"), Valuta::daGrezzo(12345000));
        scrivi(uno);
        Scadenza due = scadenza(2, QStringLiteral("RB"), euro(100), {}, QStringLiteral("000002"));
        due.ragioneSociale = QStringLiteral("Bianchi d'Italia Spa");
        scrivi(due);
        // Only the debtor bank is changed to 09999/00001, which the customers' banks do not hold.
        // The issue must still write this bill, using those codes as ABI and CAB, and give a
        // warning.
        Scadenza tre = scadenza(3, QStringLiteral("RB"), euro(25));
        tre.banca = QStringLiteral("09999");
        tre.agenzia = QStringLiteral("00001");
        scrivi(tre);
        // This bill of exchange is put in list 1 next to two receipts. It must stay out of the
        // RIBA file and remain to be issued, which shows that the selection looks at the kind of
        // bill and not just at the list.
        scrivi(scadenza(4, QStringLiteral("TR"), euro(40)));
        // The two remittances belong to no list and are for different customers. That lets the
        // print test restrict a run to customer 000002 and find one remittance left over.
        Scadenza rd = scadenza(5, QStringLiteral("RD"), euro(60), {}, QStringLiteral("000002"));
        scrivi(rd);
        scrivi(scadenza(6, QStringLiteral("RD"), euro(70)));
        // Bill 1 alone gets an address and bank descriptions. Record 40 is therefore full for bill
        // 1 and blank after its number for bills 2 and 3, so both forms of the record are
        // compared.
        ASSERT_TRUE(Query(db).esegui(
            QStringLiteral(
                "UPDATE \"Scadenziario\" SET \"Indirizzo\" = ?, \"Località\" = ?, \"Cap\" = ?, \"Provincia\" = "
                "?, \"Descrizione Banca\" = ?, \"Descrizione Agenzia\" = ?, \"Importo Bollo\" = ? WHERE "
                "\"Numero Progressivo\" = 1"),
            {QStringLiteral("Via Verdi 2"),
             QStringLiteral("Carpi"),
             QStringLiteral("41012"),
             QStringLiteral("MO"),
             QStringLiteral("Banca Popolare"),
             QStringLiteral("Agenzia Centro"),
             QVariant::fromValue(euro(2))}));
        // Bills 1 and 2 both carry a stamp of 2.00, which the definitive run has to add up into a
        // single row of quantity 2. The contract code C1 leads to the CIG printed in record 50.
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Importo Bollo\" = ?, \"PA codice "
                                                    "contratto 1\" = 'C1' WHERE \"Numero Progressivo\" = 2"),
                                     {QVariant::fromValue(euro(2))}));
        // The lists are saved last because they refer to bills by number, and those bills have to
        // be in the register already.
        distinta(1, {{1, "RB"}, {2, "RB"}, {4, "TR"}});
        distinta(2, {{3, "RB"}});
    }

    // Stores a list through the same class the program uses, so that its rows and the links to the
    // bills are what the issue expects to find. The header is fixed: bank 00001/00001, dated 10
    // January 2030. The pairs are bill number and kind. An ASSERT here leaves this helper and not
    // the test that called it, though the failure is still recorded.
    void distinta(qint32 numero, std::initializer_list<std::pair<qint32, const char *>> r)
    {
        TestataDistinta t;
        t.numero = numero;
        t.data = QDate(2030, 1, 10);
        t.banca = QStringLiteral("00001");
        t.agenzia = QStringLiteral("00001");
        t.tipoPresentazione = 1;
        QList<RigaDistinta> righe;
        for (const auto &[n, tipo] : r) {
            RigaDistinta x;
            x.numeroProgressivo = n;
            x.tipoEffetto = QString::fromLatin1(tipo);
            righe << x;
        }
        clsDistinteEffetti s(db);
        ASSERT_EQ(s.salva(t, righe, true, 1), clsDistinteEffetti::Esito::Salvato);
    }

    // What an issue may change: the register, the lists and the stamps counted.
    QStringList archivi()
    {
        // Each row becomes one line of text headed by its table name, so two snapshots can be
        // compared as plain lists. EXPECT is used because GoogleTest's ASSERT needs a function
        // returning void.
        QStringList r = fotografia();
        for (const char *t : {"Distinte", "Bolli utilizzati"}) {
            Query q(db);
            EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
            while (q.next()) {
                const QSqlRecord x = q.qt().record();
                QStringList v;
                for (int i = 0; i < x.count(); ++i)
                    v << x.value(i).toString();
                r << QString::fromUtf8(t) + QLatin1Char(':') + v.join(QLatin1Char('|'));
            }
        }
        // The queries ask for no order, and the database may return the same rows differently
        // after an update. Sorting leaves just real changes of content to show up as differences.
        r.sort();
        return r;
    }

    // Returns the issued bills in ascending number, so callers can compare with a literal such as
    // {1, 2, 3}. Any value other than zero counts as issued, whatever number the database engine
    // stores for true.
    QList<int> emessi()
    {
        QList<int> r;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Progressivo\" FROM \"Scadenziario\" WHERE \"Emesso\" <> 0 "
                                            "ORDER BY 1"),
                             {}));
        while (q.next())
            r << q.valore(0).toInt();
        return r;
    }

    // Gives one text per bank, agency and stamp value, for example "00001/00001 2.00x2" for two
    // stamps of 2.00. Since quantity is part of the text, a stamp counted twice shows as x4 and
    // not as an extra row.
    QStringList bolli()
    {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice banca\", \"Codice Agenzia\", \"Valore bollo\", \"Qta "
                                            "bollo\" FROM \"Bolli utilizzati\" ORDER BY 1, 2, 3"),
                             {}));
        while (q.next())
            r << QStringLiteral("%1/%2 %3x%4")
                     .arg(q.valore(0).toString().trimmed(), q.valore(1).toString().trimmed())
                     .arg(Valuta::daDb(q.valore(2)).testo(2))
                     .arg(q.valore(3).toInt());
        return r;
    }

    // No bank, customer or maximum is set here, so the run takes all the bills of the chosen
    // operation that are still to be issued. The fixed date of 15 January 2030 is the 150130 of
    // the expected records.
    static SelezioneEmissione selezione(OperazioneEmissione o = OperazioneEmissione::Riba)
    {
        SelezioneEmissione s;
        s.operazione = o;
        s.emissione = QDate(2030, 1, 15);
        return s;
    }

    // The files of list 1 and list 2 as the record tables place each field, by hand.
    static QStringList fileDistinta1()
    {
        // Each pair gives a column counted from 1 and the text that starts there. A bill takes
        // seven records (14, 20, 30, 40, 50, 51, 70), so the closing record counts 2 + 7 x 2 = 16
        // and totals 123450 + 10000 = 133450 cents. The amount in record 50 ends at column 90:
        // "1234,5" has six characters and starts at 85. Bill 2 has a CIG, which takes the place of
        // the amount there. Column 98 holds the bill's position in the file, while record 51 holds
        // its number in the register.
        return {
            rec({{1, " RB"}, {4, "A1B2C"}, {9, "05428"}, {14, "150130"}, {20, "DIMOSTRAZIONE SRL1"}, {114, "E"}}),
            rec({{2, "14"},
                 {4, "0000001"},
                 {11, "150130"},
                 {23, "310130"},
                 {29, "30000"},
                 {34, "0000000123450"},
                 {47, "-"},
                 {48, "05428"},
                 {53, "11101"},
                 {58, "000000123456"},
                 {70, "05428"},
                 {75, "11101"},
                 {92, "A1B2C"},
                 {97, "4"},
                 {98, "000001"},
                 {120, "E"}}),
            rec({{2, "20"},
                 {4, "0000001"},
                 {11, "Officine Meccaniche Bria"},
                 {35, "nza Srl"},
                 {59, "Via Roma 1"},
                 {83, "Monza"}}),
            rec({{2, "30"}, {4, "0000001"}, {11, "Rossi Srl"}, {71, "01234567890"}}),
            rec({{2, "40"},
                 {4, "0000001"},
                 {11, "Via Verdi 2"},
                 {41, "41012"},
                 {46, "Carpi"},
                 {69, "MO"},
                 {71, "Banca Popolare"},
                 {86, "Agenzia Centro"}}),
            rec({{2, "50"},
                 {4, "0000001"},
                 {11, "PER LA FATTURA N.11/A"},
                 {51, "DEL 31/12/29 DI IMPORTO:"},
                 {85, "1234,5"},
                 {101, "09876543210"}}),
            rec({{2, "51"},
                 {4, "0000001"},
                 {11, "0000000001"},
                 {21, "DIMOSTRAZIONE SRL"},
                 {41, "MILANO"},
                 {61, "12345"},
                 {66, "010203"}}),
            rec({{2, "70"}, {4, "0000001"}}),
            rec({{2, "14"},
                 {4, "0000002"},
                 {11, "150130"},
                 {23, "310130"},
                 {29, "30000"},
                 {34, "0000000010000"},
                 {47, "-"},
                 {48, "05428"},
                 {53, "11101"},
                 {58, "000000123456"},
                 {70, "05428"},
                 {75, "11101"},
                 {92, "A1B2C"},
                 {97, "4"},
                 {98, "000002"},
                 {120, "E"}}),
            rec({{2, "20"},
                 {4, "0000002"},
                 {11, "Officine Meccaniche Bria"},
                 {35, "nza Srl"},
                 {59, "Via Roma 1"},
                 {83, "Monza"}}),
            rec({{2, "30"}, {4, "0000002"}, {11, "Bianchi d'Italia Spa"}, {71, "BNCMRA80A01F205X"}}),
            rec({{2, "40"}, {4, "0000002"}}),
            rec({{2, "50"},
                 {4, "0000002"},
                 {11, "PER LA FATTURA N.12/A DEL 31/12/29"},
                 {51, " - CIG: Z1234567890"},
                 {101, "09876543210"}}),
            rec({{2, "51"},
                 {4, "0000002"},
                 {11, "0000000002"},
                 {21, "DIMOSTRAZIONE SRL"},
                 {41, "MILANO"},
                 {61, "12345"},
                 {66, "010203"}}),
            rec({{2, "70"}, {4, "0000002"}}),
            rec({{1, " EF"},
                 {4, "A1B2C"},
                 {9, "05428"},
                 {14, "150130"},
                 {20, "DIMOSTRAZIONE SRL1"},
                 {46, "0000002"},
                 {53, "000000000133450"},
                 {68, "000000000000000"},
                 {83, "0000016"},
                 {114, "E"}}),
        };
    }

    // The header is " IB" because this list is compared after the definitive run, which asks for
    // the internet-banking form; list 1 is compared in both forms. Bills are counted from 1 again
    // in each file, so register bill 3 is 0000001 here and 0000000003 in record 51.
    static QStringList fileDistinta2()
    {
        // One bill gives 2 + 7 = 9 records and a total of 2500 cents. "25" starts at column 89 so
        // that it ends at 90 like the longer amount of list 1, and it has no decimals because they
        // are zero.
        return {
            rec({{1, " IB"}, {4, "A1B2C"}, {9, "05428"}, {14, "150130"}, {20, "DIMOSTRAZIONE SRL2"}, {114, "E"}}),
            // The debtor bank 09999/00001 is missing: its codes stand for ABI and CAB.
            rec({{2, "14"},
                 {4, "0000001"},
                 {11, "150130"},
                 {23, "310130"},
                 {29, "30000"},
                 {34, "0000000002500"},
                 {47, "-"},
                 {48, "05428"},
                 {53, "11101"},
                 {58, "000000123456"},
                 {70, "09999"},
                 {75, "00001"},
                 {92, "A1B2C"},
                 {97, "4"},
                 {98, "000001"},
                 {120, "E"}}),
            rec({{2, "20"},
                 {4, "0000001"},
                 {11, "Officine Meccaniche Bria"},
                 {35, "nza Srl"},
                 {59, "Via Roma 1"},
                 {83, "Monza"}}),
            rec({{2, "30"}, {4, "0000001"}, {11, "Rossi Srl"}, {71, "01234567890"}}),
            rec({{2, "40"}, {4, "0000001"}}),
            rec({{2, "50"},
                 {4, "0000001"},
                 {11, "PER LA FATTURA N.13/A"},
                 {51, "DEL 31/12/29 DI IMPORTO:"},
                 {89, "25"},
                 {101, "09876543210"}}),
            rec({{2, "51"},
                 {4, "0000001"},
                 {11, "0000000003"},
                 {21, "DIMOSTRAZIONE SRL"},
                 {41, "MILANO"},
                 {61, "12345"},
                 {66, "010203"}}),
            rec({{2, "70"}, {4, "0000001"}}),
            rec({{1, " EF"},
                 {4, "A1B2C"},
                 {9, "05428"},
                 {14, "150130"},
                 {20, "DIMOSTRAZIONE SRL2"},
                 {46, "0000001"},
                 {53, "000000000002500"},
                 {68, "000000000000000"},
                 {83, "0000009"},
                 {114, "E"}}),
        };
    }
};

// Two lists of one bank give two files, each with its header, bills counted from 1 and its
// closing record (2 + 7 bills records, the total), the destination asked before each; a trial
// run marks nothing; the definitive run marks each receipt, its list and one stamp per bill,
// and a second run finds nothing left.
TEST_P(EmissioneEffettiTest, RibaDiDueDistinteComeIlTracciato)
{
    QTemporaryDir cartellaRiba;
    QList<std::pair<QString, qint32>> chieste;
    // Stands in for the destination window. It notes the bank name and list number of each
    // request, so the test can check the order and that nothing was asked when there was nothing
    // to write.
    const auto destinazione = [&](const QString &banca, qint32 distinta) -> std::optional<QString> {
        chieste << std::pair{banca, distinta};
        return cartellaRiba.path();
    };
    EmissioneEffetti e(Sessione::corrente().database());
    // The snapshot is taken before the trial run and compared right after it. It covers the
    // register, the lists and the stamps, so a trial that marked even one row would show.
    const QStringList prima = archivi();
    EmissioneEffetti::OpzioniRiba o;
    QStringList scritti;
    ASSERT_TRUE(e.generaRiba(selezione(), o, destinazione, &scritti));
    EXPECT_EQ(chieste,
              (QList<std::pair<QString, qint32>>{{QStringLiteral("Banca della Brianza"), 1},
                                                 {QStringLiteral("Banca della Brianza"), 2}}));
    // This is an ASSERT because both paths are used by index further down, for the trial files and
    // again for the definitive ones that replace them under the same names.
    ASSERT_EQ(scritti,
              (QStringList{cartellaRiba.filePath(QStringLiteral("RIB05428_001.TXT")),
                           cartellaRiba.filePath(QStringLiteral("RIB05428_002.TXT"))}));
    EXPECT_EQ(leggi(scritti[0]), righeCrLf(fileDistinta1()));
    EXPECT_EQ(archivi(), prima);
    // A debtor bank that is not found gives a warning and does not stop the run: generaRiba
    // returned true above and list 2 has its file.
    EXPECT_TRUE(avvisi.contiene(QStringLiteral(
        "Attenzione la banca con codice 09999/00001 non è stata trovata nell'archivio 'Banche clienti'.\nMancano "
        "alcuni codici ABI e CAB nel file RIBA generato.")));

    // Definitive, internet-banking header: list 2's file replaces the trial one.
    o.definitiva = true;
    o.ib = true;
    ASSERT_TRUE(e.generaRiba(selezione(), o, destinazione));
    // The header and nothing else changes with the internet-banking option. The closing record
    // stays " EF", and the second replacement states that in the expected data.
    QStringList ib = fileDistinta1();
    ib[0].replace(0, 3, QStringLiteral(" IB"));
    ib.last().replace(0, 3, QStringLiteral(" EF"));
    EXPECT_EQ(leggi(scritti[0]), righeCrLf(ib));
    EXPECT_EQ(leggi(scritti[1]), righeCrLf(fileDistinta2()));
    EXPECT_EQ(emessi(), (QList<int>{1, 2, 3}));
    // Three bills were issued but two stamps are counted: bills 1 and 2 carry 2.00 each, while the
    // fixture sets no stamp on bill 3.
    EXPECT_EQ(bolli(), QStringList{QStringLiteral("00001/00001 2.00x2")});
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Distinte\" WHERE \"EffettiEmessi\" <> 0"), {})
                && q.next());
    EXPECT_EQ(q.valore(0).toInt(), 2);
    // The counters are read after the marking. The three receipts are gone from the count, and the
    // one bill of exchange is still waiting although its list is now marked as issued.
    const auto c = e.Quantità_effetti();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ricevute, 0);
    EXPECT_EQ(c->tratte, 1);

    // Warnings and requests of the earlier runs are cleared, so the checks below speak of the last
    // run alone. With nothing left to issue, generaRiba returns false before it asks for a
    // destination.
    avvisi.azzera();
    chieste.clear();
    EXPECT_FALSE(e.generaRiba(selezione(), o, destinazione));
    EXPECT_TRUE(chieste.isEmpty());
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Non vi sono effetti da emettere.")));
}

// The instalment window holds a bill while the definitive RIBA issue marks it issued; "Sì" at
// its save writes the window's note and keeps the mark, and the next issue has nothing to write.
TEST_P(EmissioneEffettiTest, SiAllaDomandaDellaScadenzaTieneLEmissione)
{
    RegistroScadenze registro(db);
    // The bill is loaded before the issue runs, so this copy still says "not issued" when it is
    // saved. The same number 7 goes to the load and to the save.
    auto s = registro.caricaPerVariazione(1, 7);
    ASSERT_TRUE(s);
    ASSERT_FALSE(s->emesso);

    QTemporaryDir cartellaRiba;
    const auto destinazione = [&](const QString &, qint32) -> std::optional<QString> { return cartellaRiba.path(); };
    // The issue runs on a connection of its own, as it would from another workstation. The copy
    // held above is then out of date in the same way as an open window's.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    EmissioneEffetti e(altra);
    EmissioneEffetti::OpzioniRiba o;
    o.definitiva = true;
    ASSERT_TRUE(e.generaRiba(selezione(), o, destinazione));
    ASSERT_EQ(emessi(), (QList<int>{1, 2, 3}));

    s->note = QStringLiteral("sollecitato");
    // The answer has to be prepared before the save, because the question comes up inside salva
    // and is answered there.
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_EQ(registro.salva(*s, false, 7), RegistroScadenze::Esito::Salvato);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                               "Si desidera proseguire sovrascrivendo le variazioni?")));
    // A plain overwrite with the stale copy would have put bill 1 back to "not issued", and the
    // next run would have issued it again. The checks look at the table, at the copy in memory and
    // at the note, so both changes have to survive.
    EXPECT_EQ(emessi(), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(s->emesso) << "the window shows the stored mark";
    EXPECT_EQ(valore(1, QStringLiteral("NOTE")).toString(), QStringLiteral("sollecitato"));

    avvisi.azzera();
    EXPECT_FALSE(e.generaRiba(selezione(), o, destinazione));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Non vi sono effetti da emettere.")));
}

// The bank-list window holds a list while the issue marks it issued: "Sì" keeps the mark.
TEST_P(EmissioneEffettiTest, SiAllaDomandaDellaDistintaTieneLEmissione)
{
    clsDistinteEffetti store(db);
    // The header and the rows of list 2 are read while the list is not issued yet. They are saved
    // after another connection has issued it, so the header carries an old value of effettiEmessi.
    auto t = store.LocalizzaRecord(2, 7);
    ASSERT_TRUE(t);
    ASSERT_FALSE(t->effettiEmessi);
    const QList<RigaDistinta> righe = store.LocalizzaRecordRighe(2);

    QTemporaryDir cartellaRiba;
    const auto destinazione = [&](const QString &, qint32) -> std::optional<QString> { return cartellaRiba.path(); };
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    EmissioneEffetti e(altra);
    EmissioneEffetti::OpzioniRiba o;
    o.definitiva = true;
    ASSERT_TRUE(e.generaRiba(selezione(), o, destinazione));

    // Changing the sub-account gives the save something of its own to write. The test can then
    // tell a save that keeps both changes from one that merely dropped the window's.
    t->sottoconto = QStringLiteral("1234");
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_EQ(store.salva(*t, righe, false, 7), clsDistinteEffetti::Esito::Salvato);
    EXPECT_TRUE(t->effettiEmessi) << "the window shows the stored mark";
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"EffettiEmessi\", \"SottocontoBanca\" FROM \"Distinte\" WHERE "
                                        "\"Numero Distinta\" = 2"),
                         {}));
    ASSERT_TRUE(q.next());
    EXPECT_NE(q.valore(0).toInt(), 0);
    EXPECT_EQ(q.valore(1).toString(), QStringLiteral("1234"));
}

// Each statement of a definitive RIBA issue failed in turn: a list's file is under its name
// exactly when its bills are marked issued, no temporary file stays behind, and the user reads
// in words that nothing was issued, never "Errore non gestito".
TEST_P(EmissioneEffettiTest, GuastoInOgniIstruzioneFileEMarcheInsiemeONiente)
{
    QTemporaryDir cartellaRiba;
    const auto destinazione = [&](const QString &, qint32) -> std::optional<QString> { return cartellaRiba.path(); };
    EmissioneEffetti e(Sessione::corrente().database());
    EmissioneEffetti::OpzioniRiba o;
    o.definitiva = true;
    // These two helpers are not opposites. If bill 1 is marked and bill 2 is not, marcati and
    // nessuno both return false, so a half-marked list fails the check whether or not its file
    // exists.
    const auto marcati = [&](QList<int> bills) {
        const QList<int> em = emessi();
        return std::all_of(bills.begin(), bills.end(), [&](int b) { return em.contains(b); });
    };
    const auto nessuno = [&](QList<int> bills) {
        const QList<int> em = emessi();
        return std::none_of(bills.begin(), bills.end(), [&](int b) { return em.contains(b); });
    };
    bool riuscito = false;
    // Round n lets n - 1 statements through and fails the next one. The loop ends at the first run
    // that succeeds, or when the run has fewer than n statements. The limit of 300 keeps a run
    // that cannot succeed from looping on, and the check after the loop reports it.
    for (int n = 1; n < 300 && !riuscito; ++n) {
        int contate = 0;
        avvisi.azzera();
        // The hook is called for each statement and returns true to make it fail. Just the
        // statement numbered n fails; the ones after it work, so the code under test can undo its
        // work and release the hold.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = e.generaRiba(selezione(), o, destinazione);
        // The hook must be off before emessi() runs, because that query would be counted too and
        // could itself be the one to fail.
        ImpostaGuastoDiProva({});
        // Hidden files are listed as well, since a temporary file may have a name that starts with
        // a dot. The size check below then allows the two expected names and nothing else.
        const QStringList file = QDir(cartellaRiba.path()).entryList(QDir::Files | QDir::Hidden);
        const bool uno = file.contains(QStringLiteral("RIB05428_001.TXT"));
        const bool due = file.contains(QStringLiteral("RIB05428_002.TXT"));
        EXPECT_EQ(file.size(), int(uno) + int(due)) << "statement " << n << ": " << file.join(u' ').toStdString();
        // Each list is judged by itself. A fault during list 2 may leave list 1 with both its file
        // and its marks, but a file without marks or marks without a file is an error.
        EXPECT_TRUE(uno ? marcati({1, 2}) : nessuno({1, 2})) << "statement " << n;
        EXPECT_TRUE(due ? marcati({3}) : nessuno({3})) << "statement " << n;
        EXPECT_FALSE(avvisi.testi().join(u'\n').contains(QStringLiteral("Errore non gestito")))
            << "statement " << n << ": " << avvisi.testi().join(u'\n').toStdString();
        // Fewer than n statements were run, so nothing failed in this round and all of them have
        // had their turn.
        if (contate < n)
            break;
        // A statement may fail and the run still report success. That is accepted here just when
        // both files are in place.
        EXPECT_FALSE(riuscito && !(uno && due)) << "statement " << n;
        if (!riuscito) {
            // Back to the start for the next statement.
            for (const QString &f : file)
                QFile::remove(QDir(cartellaRiba.path()).filePath(f));
            // Marks, lists and stamps go back to their starting values, or the next round would
            // find fewer bills to issue and run through other statements. The hold is emptied too,
            // in case the failed statement left it behind.
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Emesso\" = 0"), {}));
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Distinte\" SET \"EffettiEmessi\" = 0"), {}));
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"Bolli utilizzati\""), {}));
            ASSERT_TRUE(ScriviRiferimento(db, EmissioneEffetti::NomeBlocco, QString()));
        }
    }
    EXPECT_TRUE(riuscito);
    EXPECT_EQ(emessi(), (QList<int>{1, 2, 3}));
}

// A definitive issue killed while it held the issue: its session's presence row is gone, so the
// next workstation frees the hold (a line in the log) and issues; a live session's hold refuses.
TEST_P(EmissioneEffettiTest, TenutaDiUnaSessioneFinitaLiberata)
{
    QTemporaryDir cartellaRiba;
    const auto destinazione = [&](const QString &, qint32) -> std::optional<QString> { return cartellaRiba.path(); };
    EmissioneEffetti e(Sessione::corrente().database());
    EmissioneEffetti::OpzioniRiba o;
    o.definitiva = true;
    // A hold names a workstation and a session. The session is what ties it to the presence row
    // below, and the workstation is what the refusal message shows to the user.
    TitolareTenuta vm;
    vm.postazione = QStringLiteral("VM");
    vm.sessione = QStringLiteral("sessione-viva");
    const QDateTime ora = QDateTime::currentDateTimeUtc();
    // The last signal is the present moment, so the owner of the hold counts as alive and the
    // first attempt has to be refused.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Postazioni Connesse"),
                              {{QStringLiteral("Id Sessione"), vm.sessione},
                               {QStringLiteral("Nome Computer"), QStringLiteral("vm")},
                               {QStringLiteral("IdPostazione"), vm.postazione},
                               {QStringLiteral("Inizio"), ora},
                               {QStringLiteral("Ultimo Segnale"), ora}}));
    // Writes the hold in the same form and under the same name the issue uses, as if the program
    // on VM were in the middle of its work.
    ASSERT_TRUE(ScriviRiferimento(db, EmissioneEffetti::NomeBlocco, vm.valore()));
    EXPECT_FALSE(e.generaRiba(selezione(), o, destinazione));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("L'emissione definitiva degli effetti è in uso sulla postazione VM: "
                                               "attendere che termini.")));
    EXPECT_TRUE(emessi().isEmpty());

    // The program on VM killed: its presence row stops signalling, then goes.
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Postazioni Connesse\" SET \"Ultimo Segnale\" = ?"),
                                 {ora.addSecs(-10 * PostazioneConnessa::ScadenzaSecondi)}));
    // The row is still in the table, but its last signal is ten times older than the limit. An
    // expired row is therefore enough to free the hold; it need not be deleted first.
    EXPECT_TRUE(e.generaRiba(selezione(), o, destinazione));
    EXPECT_EQ(emessi(), (QList<int>{1, 2, 3}));
    // The run that took over the hold must also give it back at the end, or the next issue would
    // be refused.
    EXPECT_EQ(LeggiRiferimento(db, EmissioneEffetti::NomeBlocco).trimmed(), QString());
}

// A definitive issue killed (SIGKILL) while asking where its second file goes: list 1 is out
// and marked, the hold stays with the dead program's presence row, which signals no more. While
// that row is fresh the next workstation is refused; once it is stale the hold is freed and the
// rest issued, list 1's bills not again.
TEST_P(EmissioneEffettiTest, EmissioneUccisaLiberaLaTenutaQuandoLaSessioneScade)
{
    // Three folders keep the parties apart: one for the signal between the programs, one for what
    // the killed program wrote and one for what this one writes. The files can then be attributed
    // by folder.
    QTemporaryDir barriera, cartellaVm, cartellaPc;
    // Starts this same test program again as workstation VM, filtered to the one test that plays
    // the part. The environment variable tells the child where to write its files.
    QProcess *vm = AvviaProgrammaFiglio(parametri(),
                                        QStringLiteral("VM"),
                                        barriera.path(),
                                        QStringLiteral("ProgrammaEmissioneUccisa.*"),
                                        {{QStringLiteral("CORVELLA_PROVA_RIBA"), cartellaVm.path()}});
    const QString segno = barriera.filePath(QStringLiteral("seconda.VM"));
    // Waits for the signal file for up to 12000 x 10 ms, two minutes. It stops early if the child
    // ends by itself, so a child that failed at the start does not cost the whole wait.
    for (int i = 0; i < 12000 && !QFile::exists(segno) && vm->state() != QProcess::NotRunning; ++i)
        QThread::msleep(10);
    // Whether the signal came is noted before the kill, but checked after the output has been read
    // and the process object deleted. The ASSERT leaves the test, and by then nothing is left
    // running.
    const bool fermo = QFile::exists(segno);
    vm->kill();
    vm->waitForFinished();
    const QString uscita = QString::fromLocal8Bit(vm->readAll());
    delete vm;
    ASSERT_TRUE(fermo) << uscita.toStdString();
    // The child was killed between its two lists. List 1 must be complete, with its file and both
    // its marks, and there must be no trace of list 2, not even a hidden temporary file.
    EXPECT_EQ(QDir(cartellaVm.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("RIB05428_001.TXT")});
    EXPECT_EQ(emessi(), (QList<int>{1, 2}));
    EXPECT_EQ(TitolareTenuta(LeggiRiferimento(db, EmissioneEffetti::NomeBlocco)).postazione, QStringLiteral("VM"));

    EmissioneEffetti e(Sessione::corrente().database());
    EmissioneEffetti::OpzioniRiba o;
    o.definitiva = true;
    const auto destinazione = [&](const QString &, qint32) -> std::optional<QString> { return cartellaPc.path(); };
    // The presence row of the killed program is still recent at this point, and from the outside
    // it looks the same as that of a live one. The refusal is therefore right, even though the
    // program is gone.
    EXPECT_FALSE(e.generaRiba(selezione(), o, destinazione));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("L'emissione definitiva degli effetti è in uso sulla postazione VM: "
                                               "attendere che termini.")));

    // Shortening the limit to one second and sleeping 2.1 seconds makes the row stale without
    // waiting for the normal limit. The limit is set to 0 straight after the one call that needs
    // the short value, and the result is kept for the checks.
    PostazioneConnessa::impostaScadenzaSecondi(1);
    QThread::msleep(2100);
    const bool emessa = e.generaRiba(selezione(), o, destinazione);
    PostazioneConnessa::impostaScadenzaSecondi(0);
    EXPECT_TRUE(emessa) << avvisi.testi().join(u'\n').toStdString();
    EXPECT_EQ(emessi(), (QList<int>{1, 2, 3}));
    // One file is expected, the one for list 2. A second file would mean that bills 1 and 2 had
    // been issued again.
    EXPECT_EQ(QDir(cartellaPc.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(LeggiRiferimento(db, EmissioneEffetti::NomeBlocco).trimmed(), QString());
}

// "Senza separatori": two bills are one line of 1,920 characters; a run limited to another
// bank writes nothing; a bill in a foreign currency stops the run before any file; leaving the
// destination of list 2 ends the run there, list 1 written and marked.
TEST_P(EmissioneEffettiTest, SenzaSeparatoriValuteEDestinazioneLasciata)
{
    QTemporaryDir cartellaRiba;
    EmissioneEffetti e(Sessione::corrente().database());
    EmissioneEffetti::OpzioniRiba o;
    o.senzaSeparatori = true;
    QStringList scritti;
    ASSERT_TRUE(e.generaRiba(
        selezione(), o, [&](const QString &, qint32) { return cartellaRiba.path(); }, &scritti));
    const QByteArray unaRiga = leggi(scritti.value(0));
    // Sixteen records of 120 characters make 1920. The comparison below shows that the content is
    // the same as with separators and that just the line ends are gone.
    EXPECT_EQ(unaRiga.size(), 1920);
    EXPECT_FALSE(unaRiga.contains('\r') || unaRiga.contains('\n'));
    EXPECT_EQ(unaRiga, fileDistinta1().join(QString()).toLatin1());

    // No list belongs to bank 00002. The run returns false and the counter stays at 0, so the user
    // is not asked for a folder with nothing to put in it.
    SelezioneEmissione altra = selezione();
    altra.banca = QStringLiteral("00002");
    altra.agenzia = QStringLiteral("00001");
    int chieste = 0;
    EXPECT_FALSE(e.generaRiba(altra, o, [&](const QString &, qint32) {
        ++chieste;
        return cartellaRiba.path();
    }));
    EXPECT_EQ(chieste, 0);

    // The bill in foreign currency is in list 2, but the run must stop before list 1 as well. The
    // counter, still 0 from the previous case, shows that no destination was asked at all.
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Codice Valuta\" = '02', \"Cambio\" = 2 "
                                                "WHERE \"Numero Progressivo\" = 3"),
                                 {}));
    avvisi.azzera();
    EXPECT_FALSE(e.generaRiba(selezione(), o, [&](const QString &, qint32) {
        ++chieste;
        return cartellaRiba.path();
    }));
    EXPECT_EQ(chieste, 0);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral(
        "Presenti effetti in valuta.\nPer gli effetti in valuta non possono essere emesse RIBA su dischetto.")));
    // The currency code stays '02' and just the exchange rate goes back to 0. The next run is not
    // stopped by it, so it is the rate that makes a bill count as foreign here.
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Cambio\" = 0 WHERE \"Numero "
                                                "Progressivo\" = 3"),
                                 {}));

    QTemporaryDir altraCartella;
    o.definitiva = true;
    scritti.clear();
    // An empty optional means that the user left the destination window. The result is false
    // although list 1 was completed, so a caller has to read the list of written files to know
    // what was issued.
    EXPECT_FALSE(e.generaRiba(
        selezione(),
        o,
        [&](const QString &, qint32 d) -> std::optional<QString> {
            if (d == 2)
                return std::nullopt;
            return altraCartella.path();
        },
        &scritti));
    EXPECT_EQ(scritti, QStringList{altraCartella.filePath(QStringLiteral("RIB05428_001.TXT"))});
    EXPECT_EQ(QDir(altraCartella.path()).entryList(QDir::Files), QStringList{QStringLiteral("RIB05428_001.TXT")});
    EXPECT_EQ(emessi(), (QList<int>{1, 2}));
}

// The file is named by the bank's ABI, or its code when there is none; whatever the stored
// codes hold, it is a plain name inside the chosen folder.
TEST_P(EmissioneEffettiTest, NomeDelFileSempreNellaCartella)
{
    // The five characters "../.." become five underscores and the separator adds a sixth:
    // RIB______001.TXT. For "a/../" the letter stays and four characters are replaced. An empty
    // ABI falls back on the bank code, so that code has to be cleaned in the same way.
    const struct
    {
        const char *abi, *banca, *atteso;
    } casi[] = {
        {"", "00001", "RIB00001_001.TXT"},
        {"../..", "00001", "RIB______001.TXT"},
        {"", "a/../", "RIBa_____001.TXT"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.atteso);
        ASSERT_TRUE(
            Query(db).esegui(QStringLiteral("UPDATE \"Banche Azienda\" SET \"Codice ABI\" = ?, \"Codice banca\" "
                                            "= ?"),
                             {QString::fromUtf8(c.abi), QString::fromUtf8(c.banca)}));
        // The lists must follow the changed bank code, or they would no longer match the bank and
        // no file would be written.
        ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Distinte\" SET \"Codice banca\" = ?"),
                                     {QString::fromUtf8(c.banca)}));
        QTemporaryDir radice;
        // The chosen folder lies two levels down, so a name that climbed one or two levels would
        // leave its file in "a" or in the root. Both are checked to be free of files below.
        const QString dentro = radice.filePath(QStringLiteral("a/b"));
        ASSERT_TRUE(QDir().mkpath(dentro));
        EmissioneEffetti e(Sessione::corrente().database());
        QStringList scritti;
        ASSERT_TRUE(e.generaRiba(
            selezione(), {}, [&](const QString &, qint32) { return dentro; }, &scritti));
        EXPECT_EQ(QDir(dentro).entryList(QDir::Files).value(0), QString::fromUtf8(c.atteso));
        EXPECT_EQ(QDir(dentro).entryList(QDir::Files).size(), 2);
        EXPECT_EQ(QDir(radice.path()).entryList(QDir::Files), QStringList());
        EXPECT_EQ(QDir(radice.filePath(QStringLiteral("a"))).entryList(QDir::Files), QStringList());
    }
}

// Failing any statement of a definitive marking (bills, lists, stamps) leaves the archives as
// they were; so does a failed cancellation of the issue. "Chiudi effetti emessi" closes the
// bills as paid.
TEST_P(EmissioneEffettiTest, GuastoInOgniIstruzioneDellaMarcatura)
{
    // With this option an issued bill is also closed as paid. The marking then runs more
    // statements, and each of them has to be undone when one fails.
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Chiudi effetti emessi\" = 1"), {}));
    EmissioneEffetti e(Sessione::corrente().database());
    const auto scelti = e.effetti(selezione());
    ASSERT_TRUE(scelti);
    ASSERT_EQ(scelti->size(), 3);
    // Runs the action again and again and fails statement n in round n. When the fault was
    // reached, the action must return false and the archives must equal the snapshot of that
    // round. When there were fewer than n statements, the action really succeeded and its result
    // ends the loop. An ASSERT in here leaves the lambda and not the test.
    const auto falliscaOgni = [&](const std::function<bool()> &azione) {
        bool riuscito = false;
        for (int n = 1; n < 200 && !riuscito; ++n) {
            // The snapshot runs queries of its own, so it has to come before the hook is installed
            // or it would shift the count.
            const QStringList prima = archivi();
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = azione();
            ImpostaGuastoDiProva({});
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n;
                ASSERT_EQ(archivi(), prima) << "statement " << n;
                // The flag is cleared so that the loop goes on to the next statement; it may stay
                // true just for a round without a fault.
                riuscito = false;
            }
        }
        EXPECT_TRUE(riuscito);
    };
    falliscaOgni([&] { return e.segnaEmessi(*scelti, true, QDate(2030, 1, 20)); });
    EXPECT_EQ(emessi(), (QList<int>{1, 2, 3}));
    // Closing writes the full amount of the bill as paid and the date given to segnaEmessi, 20
    // January, as the payment date.
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), Valuta::daGrezzo(12345000));
    EXPECT_EQ(DialettoSql::dataDaDb(valore(1, QStringLiteral("Data Pagamento"))).date(), QDate(2030, 1, 20));
    EXPECT_EQ(bolli(), QStringList{QStringLiteral("00001/00001 2.00x2")});

    // Marking again: each bill is issued once; nothing is written.
    const QStringList dopo = archivi();
    // mid(2) leaves bill 3 alone, which is marked already. The call returns false, and the
    // snapshot shows that neither the payment date nor the stamps moved.
    EXPECT_FALSE(e.segnaEmessi(scelti->mid(2), true, QDate(2030, 1, 21)));
    EXPECT_EQ(archivi(), dopo);

    clsDistinteEffetti s(Sessione::corrente().database());
    // Taking back the issue of list 1 frees bills 1 and 2 together with the list. Bill 3 is in
    // list 2 and keeps its mark.
    falliscaOgni([&] { return s.AggiornaFlagEffettiEmessi(1, false); });
    EXPECT_EQ(emessi(), QList<int>{3});
}

// Printed receipts on blank paper, three a page: each text where the form puts it, the fourth
// bill on a new page at the top; the same data on pre-printed forms without the captions;
// bills of exchange and remittances with their own texts; a trial run and a cancelled print
// mark nothing, the definitive one marks what it delivered and no more than asked.
TEST_P(EmissioneEffettiTest, EffettiStampatiAlleQuoteDelModulo)
{
    using namespace pagine_stampa;
    // A fourth receipt is needed to fill more than one page of three. It goes into a list of its
    // own, number 3, and comes out after bills 1, 2 and 3.
    scrivi(scadenza(7, QStringLiteral("RB"), euro(10)));
    distinta(3, {{7, "RB"}});
    EmissioneEffetti e(Sessione::corrente().database());
    QTemporaryDir dir;
    StampaPdfProva pdf;
    const QStringList prima = archivi();
    pdf.in(dir.filePath(QStringLiteral("ricevute.pdf")));
    ASSERT_TRUE(e.stampa(selezione(OperazioneEmissione::Ricevute), false, nullptr));
    EXPECT_EQ(archivi(), prima);
    const auto p1 = parole(pdf.file, 1);
    const auto p2 = parole(pdf.file, 2);
    double dx = 0, dy = 0;
    // The first caption found is taken as the one at the top of the page, whose place on the form
    // is 61, 7. The difference gives the page margins, and all other words are compared after
    // adding them.
    for (const auto &w : p1)
        if (w.testo == QStringLiteral("RICEVUTA")) {
            dx = w.x - 61;
            dy = w.y - 7;
            break;
        }
    // The offsets are still 0 if the caption was not found. Stopping here avoids a long list of
    // wrong positions with that one cause.
    ASSERT_NE(dx, 0);
    // The three forms on a page are 96 units apart, so the second bill's number is at 96 + 7 and
    // the third's at 192 + 7. The words up to "Tel." are mostly captions and company data, the
    // rest comes from the bills. The last argument is the page number.
    controllaPosizioni(p1,
                       {{"RICEVUTA", 61, 96 + 7}, {"RICEVUTA", 61, 192 + 7},
                        {"pagamento", 111, 8},    {"Riceviamo", 60, 18},
                        {"versata", 60, 32},      {"INCASSATE", 10, 53},
                        {"FIRMA", 170, 70},       {"(bolli", 165, 73},
                        {"Officine", 2, 7},       {"Mario", 2, 11},
                        {"20900", 2, 17},         {"P.IVA", 2, 20},
                        {"Tel.", 2, 26},          {"1", 93, 7},
                        {"31/01/2030", 130, 7},   {"della", 73, 38},
                        {"11/A", 112, 37.5},      {"00001/00001", 92, 32},
                        {"31/12/2029", 137, 38},  {"1.234,50", 172, 38},
                        {"1.234,50", 170, 7},     {"Pari", 143, 12},
                        {"05428", 7, 62},         {"11101", 7, 67},
                        {"Rossi", 66, 60},        {"Via", 66, 65},
                        {"41012", 66, 70},        {"P.I./C.F.", 66, 75},
                        {"2", 93, 96 + 7},        {"Bianchi", 66, 96 + 60},
                        {"3", 93, 192 + 7}},
                       dx,
                       dy,
                       1);
    controllaPosizioni(p2, {{"RICEVUTA", 61, 7}, {"7", 93, 7}}, dx, dy, 2);
    EXPECT_TRUE(contiene(p1, QStringLiteral("LIT")));
    EXPECT_EQ(parole(pdf.file, 3).size(), 0);

    // Pre-printed: no caption, the data in the same places.
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa effetti\" = 'P', "
                                                "\"Effetti per pagina\" = 1"),
                                 {}));
    pdf.in(dir.filePath(QStringLiteral("prestampati.pdf")));
    SelezioneEmissione due = selezione(OperazioneEmissione::Ricevute);
    // Four receipts are waiting but the maximum is 2. With one bill a page this gives two pages,
    // and the empty third page shows that the limit was kept.
    due.massimo = 2;
    ASSERT_TRUE(e.stampa(due, false, nullptr));
    const auto s1 = parole(pdf.file, 1);
    EXPECT_FALSE(contiene(s1, QStringLiteral("RICEVUTA")));
    EXPECT_FALSE(contiene(s1, QStringLiteral("FIRMA")));
    // The offsets measured on the first document are used again, because these pages have no
    // caption to measure from. The data must fall on the same places as on blank paper.
    controllaPosizioni(s1, {{"1", 93, 7}, {"Rossi", 66, 60}, {"1.234,50", 170, 7}}, dx, dy, 1);
    controllaPosizioni(parole(pdf.file, 2), {{"2", 93, 7}, {"Bianchi", 66, 60}}, dx, dy, 2);
    EXPECT_EQ(parole(pdf.file, 3).size(), 0);

    // A cancelled destination prints and marks nothing.
    pdf.in(QString());
    // This run is definitive, so it would have marked the receipts had it been printed. The first
    // snapshot is still valid, as the runs before it were trials.
    EXPECT_FALSE(e.stampa(selezione(OperazioneEmissione::Ricevute), true, nullptr));
    EXPECT_EQ(archivi(), prima);

    // Bills of exchange and remittances of one customer, blank, three a page, definitive.
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Tipo foglio stampa effetti\" = 'B', "
                                                "\"Effetti per pagina\" = 3"),
                                 {}));
    pdf.in(dir.filePath(QStringLiteral("tratte.pdf")));
    ASSERT_TRUE(e.stampa(selezione(OperazioneEmissione::Tratte), true, nullptr));
    controllaPosizioni(parole(pdf.file, 1),
                       {{"(n.", 175, 18},
                        {"Al", 65, 18},
                        {"al/alla", 64, 28},
                        {"PER", 148, 43},
                        {"ACCETTAZIONE", 148, 46},
                        {"PAGABILE", 10, 53},
                        {"NOME", 65, 53},
                        {"Ns", 63, 45},
                        {"Monza", 65, 5},
                        {"15/01/2030", 110, 5}},
                       dx,
                       dy,
                       1);
    // Just the bill of exchange is marked. The receipts printed above were trials, and a run for
    // one kind of bill must leave the others alone.
    EXPECT_EQ(emessi(), QList<int>{4});
    SelezioneEmissione rimesse = selezione(OperazioneEmissione::Rimesse);
    // The filter takes remittance 5 of this customer and leaves number 6, which is the one
    // Quantità_RD still counts at the end.
    rimesse.cliente = QStringLiteral("000002");
    pdf.in(dir.filePath(QStringLiteral("rimesse.pdf")));
    ASSERT_TRUE(e.stampa(rimesse, true, nullptr));
    const auto r1 = parole(pdf.file, 1);
    EXPECT_TRUE(contiene(r1, QStringLiteral("rimessa")));
    EXPECT_TRUE(contiene(r1, QStringLiteral("(n.")));
    EXPECT_EQ(emessi(), (QList<int>{4, 5}));
    const auto rd = e.Quantità_RD();
    ASSERT_TRUE(rd);
    EXPECT_EQ(*rd, 1);
}

// The other program of the two-workstation test: runs only when the parent starts it. PC01
// holds the definitive issue while PC02 tries its own.
TEST(ProgrammaEmissioneEffetti, EmetteRiba)
{
    // When the whole test program is run normally there is no parent and therefore no child data,
    // so the test skips itself and does not touch a database.
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = figlio->postazione;
    s.azienda.ValutaDiConto = QStringLiteral("E");
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    EmissioneEffetti e(db);
    SelezioneEmissione sel;
    sel.operazione = OperazioneEmissione::Riba;
    sel.emissione = QDate(2030, 1, 15);
    EmissioneEffetti::OpzioniRiba o;
    o.definitiva = true;
    const QString cartella = qEnvironmentVariable("CORVELLA_PROVA_RIBA");
    bool fatto = false;
    if (figlio->postazione == QLatin1String("PC01")) {
        bool primo = true;
        fatto = e.generaRiba(sel, o, [&](const QString &, qint32) -> std::optional<QString> {
            // The request for a destination comes while PC01 holds the issue, which makes it the
            // point to wait at. PC01 meets PC02 at "dentro" to say that the hold is taken, then at
            // "provato" to learn that PC02 has tried. Both meetings happen once, so the request
            // for list 2 goes straight on.
            if (primo) {
                primo = false;
                AttendiAltraPostazione(*figlio, QStringLiteral("dentro"));
                AttendiAltraPostazione(*figlio, QStringLiteral("provato"));
            }
            return cartella;
        });
    } else {
        // PC02 must wait here first. Without this meeting it could start before PC01 has the hold,
        // and the outcome would depend on which program was faster.
        AttendiAltraPostazione(*figlio, QStringLiteral("dentro"));
        fatto = e.generaRiba(sel, o, [&](const QString &, qint32) -> std::optional<QString> { return cartella; });
        EXPECT_TRUE(avvisi.contiene(QStringLiteral(
            "L'emissione definitiva degli effetti è in uso sulla postazione PC01: attendere che termini.")));
        AttendiAltraPostazione(*figlio, QStringLiteral("provato"));
    }
    // The parent reads this line to learn the result. The exit code cannot tell it, since a
    // refused issue is the right outcome for PC02 and its test passes.
    printf("ESITO %s %d\n", qPrintable(figlio->postazione), fatto ? 1 : 0);
    fflush(stdout);
}

// Two workstations (two programs) issue the RIBA files at once: one is told the issue is in
// use, no bill is issued twice and no stamp is counted twice.
// A receipt of 12.345 prints 12,35 and its words say 12,35, not the stored thousandths.
TEST_P(EmissioneEffettiTest, ImportoInLettereComeStampato)
{
    using namespace pagine_stampa;
    // The stored value is 123450 ten-thousandths, that is 12.345. Printed with two decimals it
    // becomes 12,35, and the amount in words has to be built from the rounded 123500 and not from
    // the stored value.
    scrivi(scadenza(7, QStringLiteral("RB"), Valuta::daGrezzo(123450)));
    distinta(3, {{7, "RB"}});
    EmissioneEffetti e(Sessione::corrente().database());
    QTemporaryDir dir;
    StampaPdfProva pdf;
    pdf.in(dir.filePath(QStringLiteral("ricevuta.pdf")));
    ASSERT_TRUE(e.stampa(selezione(OperazioneEmissione::Ricevute), false, nullptr));
    // The fixture's lists print first: the bill is the last one.
    QStringList testo;
    // Reading three pages covers the bill wherever it falls; with three bills a page it is on the
    // second. A page that does not exist gives no words.
    for (int pagina = 1; pagina <= 3; ++pagina)
        for (const auto &w : parole(pdf.file, pagina))
            testo << w.testo;
    EXPECT_TRUE(testo.contains(QStringLiteral("12,35")));
    const QString tutto = testo.join(QLatin1Char(' '));
    EXPECT_TRUE(tutto.contains(NumeroInLettere(Valuta::daGrezzo(123500)))) << tutto.toStdString();
    // The word for thousandths would appear if the amount in words were built from 12.345.
    EXPECT_FALSE(tutto.contains(QStringLiteral("MILLESIMI"))) << tutto.toStdString();
}

// Starts the same child test twice, as PC01 and PC02, on this database and with one common folder
// for the files. The children agree between themselves on who goes first through the barrier
// folder, so the expected result is fixed: PC01 issues and PC02 is refused.
TEST_P(EmissioneEffettiTest, DuePostazioniUnaSolaEmissione)
{
    const QString barriera = cartella() + QStringLiteral("/barriera");
    const QString riba = cartella() + QStringLiteral("/riba");
    QDir().mkpath(barriera);
    QDir().mkpath(riba);
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          barriera,
                                          QStringLiteral("ProgrammaEmissioneEffetti.*"),
                                          {{QStringLiteral("CORVELLA_PROVA_RIBA"), riba}});
    QStringList esiti;
    // The programs are read in the order they were started and not in the order they end, so the
    // list of results can be compared as it is. Each gets up to three minutes.
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(180000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("ESITO (PC0[12]) ([01])")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        esiti << m.captured(1) + QLatin1Char('=') + m.captured(2);
        delete p;
    }
    EXPECT_EQ(esiti, (QStringList{QStringLiteral("PC01=1"), QStringLiteral("PC02=0")}));
    EXPECT_EQ(emessi(), (QList<int>{1, 2, 3}));
    // Two stamps and not four, and an empty hold afterwards: the refused program neither counted
    // anything nor took the hold from PC01 or left one of its own.
    EXPECT_EQ(bolli(), QStringList{QStringLiteral("00001/00001 2.00x2")});
    EXPECT_EQ(LeggiRiferimento(db, EmissioneEffetti::NomeBlocco).trimmed(), QString());
}

// The window by keyboard: a trial run of receipts to PDF, then the definitive RIBA files
// through the destination window; the counters follow and the choices are kept.
TEST_P(EmissioneEffettiTest, FinestraDaTastiera)
{
    auto *w = apriFinestra<frmEmissioneEffetti>();
    // The date field contains an inner editor that gets the focus, so the test asks whether the
    // field is an ancestor of the focused widget and not whether it is the focused widget.
    auto *data = campo<QWidget>(w, "txtDataEmissione");
    ASSERT_TRUE(data->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(campo(w, "txtRicevuteDaEm")->text(), QStringLiteral("3"));
    EXPECT_EQ(campo(w, "txtTratteDaEm")->text(), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtRimessaDaEm")->text(), QStringLiteral("2"));
    EXPECT_FALSE(campo(w, "txtCodiceCliente")->isEnabled());

    QTemporaryDir dir;
    StampaPdfProva pdf;
    pdf.in(dir.filePath(QStringLiteral("prova.pdf")));
    // The window opens on receipts as a trial, so Return alone is enough to print to the prepared
    // PDF. The counter still says 3 and no bill is marked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QFile::exists(pdf.file));
    EXPECT_EQ(campo(w, "txtRicevuteDaEm")->text(), QStringLiteral("3"));
    EXPECT_TRUE(emessi().isEmpty());

    // Definitive RIBA: the kind and the operation by keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), campo<QComboBox>(w, "cmbTipoStampa"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(campo<QComboBox>(w, "cmbTipoStampa")->currentIndex(), 1);
    auto *ricevute = campo<QWidget>(w, "optStampaRicevute");
    // Tab is pressed until the option is reached, ten times at most, so the test does not depend
    // on how many fields lie in between. The check that follows fails if the option was not
    // reached.
    for (int i = 0; i < 10 && QApplication::focusWidget() != ricevute; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ricevute);
    // Three steps down lead from the first operation to RIBA, the same 3 that the window stores as
    // the chosen operation when it closes.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), campo<QWidget>(w, "optStampaRiba"));
    EXPECT_TRUE(campo<QWidget>(w, "chkSenzaSeparatori")->isEnabled());
    QTemporaryDir cartellaRiba;
    int finestre = 0;
    // One destination window per list, told apart by the list it names.
    for (const char *lista : {"Distinta n. 1", "Distinta n. 2"})
        AttesaModale::attendi(
            AttesaModale::contestoProva(),
            QString::fromUtf8(lista),
            [lista](QWidget *r) {
                auto *l = r->findChild<QLabel *>(QStringLiteral("lblDesAggiuntiva"));
                return r->objectName() == QStringLiteral("frmRIBA") && l && l->text() == QString::fromUtf8(lista)
                       && r->isVisible();
            },
            [&](QWidget *r) {
                ++finestre;
                auto *percorso = r->findChild<QLineEdit *>(QStringLiteral("txtPercorso"));
                // The field may already hold a path, such as the one entered for the first list.
                // Selecting it all makes the typed path replace it.
                percorso->selectAll();
                QTest::keyClicks(percorso, cartellaRiba.path());
                QTest::keyClick(percorso, Qt::Key_Return);
            },
            AttesaModale::limitePredefinitoMs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(finestre, 2);
    EXPECT_EQ(QDir(cartellaRiba.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("RIB05428_001.TXT"), QStringLiteral("RIB05428_002.TXT")}));
    EXPECT_EQ(emessi(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(campo(w, "txtRicevuteDaEm")->text(), QStringLiteral("0"));
    w->close();
    // Read after closing the window: the operation and the last folder must have been stored, so
    // that the next opening can offer them again.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Emissione effetti operazione")), QStringLiteral("3"));
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Percorso RIBA frmRIBA"), {}), cartellaRiba.path());
}

// The end of a definitive RIBA issue tells how many bills went into how many files, and where.
TEST(EmissioneEffettiMessaggi, FineRiba)
{
    // The number of bills is passed in, while the number of files and the folder come from the
    // list of paths: two paths under /tmp/riba give "2 file" and that folder once.
    EXPECT_EQ(EmissioneEffetti::MessaggioFineRiba(3,
                                                  {QStringLiteral("/tmp/riba/RIB05428_001.TXT"),
                                                   QStringLiteral("/tmp/riba/RIB05428_002.TXT")}),
              QStringLiteral("Emissione definitiva completata: 3 effetti in 2 file RIBA nella cartella /tmp/riba."));
}

} // namespace

// GoogleTest runs TEST_P cases for the parameters of an instantiation; without this line none of
// the EmissioneEffettiTest cases would run. The two Programma tests and the message test are plain
// TEST cases and do not need it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(EmissioneEffettiTest);

// The program the kill test starts, as workstation VM: a definitive issue that writes list 1,
// leaves its mark when asked where list 2 goes and waits there to be killed.
TEST(ProgrammaEmissioneUccisa, AttendeDiEssereUcciso)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the kill test";
    AvvisiScriptati avvisi;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = figlio->postazione;
    s.azienda.ValutaDiConto = QStringLiteral("E");
    s.azienda.CambioFissoLireEuro = 1936.27;
    s.azienda.DecimaliImporti = 2;
    s.azienda.SimboloValutaConto = QStringLiteral("EUR");
    ASSERT_TRUE(s.database().apri(figlio->connessione)) << s.database().ultimoErrore().descrizione.toStdString();
    // Registers the presence row that ties the hold to a living session. After the kill nothing
    // refreshes that row, and its age is what later allows another workstation to free the hold.
    ASSERT_TRUE(RegistraPostazione(s.database()));
    EmissioneEffetti e(s.database());
    EmissioneEffetti::OpzioniRiba o;
    o.definitiva = true;
    SelezioneEmissione sel;
    sel.operazione = OperazioneEmissione::Riba;
    sel.emissione = QDate(2030, 1, 15);
    const QString cartella = qEnvironmentVariable("CORVELLA_PROVA_RIBA");
    (void) e.generaRiba(sel, o, [&](const QString &, qint32 distinta) -> std::optional<QString> {
        // When list 2 is asked for, list 1 has its file and marks and the hold is still in force,
        // which is the state the parent wants to leave behind. Its check then expects marks on
        // bills 1 and 2 alone.
        if (distinta == 2) {
            // The name has to be exactly the one the parent polls for, "seconda.VM" in the barrier
            // folder. The file stays empty, as its existence is the whole message.
            QFile segno(figlio->barriera + QStringLiteral("/seconda.") + figlio->postazione);
            (void) segno.open(QIODevice::WriteOnly);
            segno.close();
            // The wait has no end on purpose: the parent's kill is the only way out. Returning
            // would let the issue finish and release the hold, and the parent would have nothing
            // left to test.
            for (;;)
                QThread::sleep(1);
        }
        return cartella;
    });
    // Reached just when generaRiba returned by itself, for example because it was refused or found
    // no bills. The warnings are added to the message, since the parent prints this program's
    // output when the signal does not come.
    ADD_FAILURE() << "the issue ended before list 2: " << avvisi.testi().join(u'|').toStdString();
}
