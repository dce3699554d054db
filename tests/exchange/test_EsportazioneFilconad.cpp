/*
 * Checks the Filconad export against a small set of invoices, delivery notes and VAT codes rebuilt
 * before each database test. SetUp fills the tables through the row helpers, the tests call
 * ExportFattureFilConad with a Selezione or drive the window, and the output is compared with the
 * fixed lists in attesi() and problemiAttesi(). A change to a quantity, price or code in SetUp has
 * to be carried into those lists and into the row counts of the tests. Records go to the chosen
 * path and problems to FileErrori(), and both are read back from disk. The last test needs no
 * database.
 */
#include "core/BarraStato.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/TestoUtf8.h"
#include "core/db/Query.h"
#include "exchange/EsportazioneFilconad.h"
#include "exchange/frmDocumentiVenditaExportFilconad.h"
#include "exchange/ui/RegistrazioneFinestre.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// The Filconad file of a Conad customer's invoices: its records byte for byte, the problems
// in the error file, and the window driven with the keys.

namespace {

// Runs of blanks are given as counts so that a record's widths can be added up, as in 6 + 46 + 15
// for the empty fields of group 3.
QString spazi(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Invoices 7 and 8/A belong to customer 000100 and make up the expected file. Invoice 9, of
// customer 000300, is there to be left out by the customer filter or picked by its number.
class Filconad : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that call, so it is looked
        // for here before any statement is sent to the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied first, so that the counts and the byte comparison depend on the rows below
        // alone.
        for (const char *t : {"Fatture", "Movimenti Magazzino", "Documenti di trasporto", "Codici Iva"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // Rate 0 on 015 makes the -M row exempt. Code 822, used by invoice 8/A, gets no row of its
        // own here, yet its record must still read 22 %.
        for (const auto &[codice, aliquota] : {std::pair{"022", 22}, std::pair{"015", 0}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Codici Iva"),
                                      {{QStringLiteral("Codice IVA"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Descrizione Iva"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Aliquota"), aliquota}}));
        // DDT 46 has no destination and belongs to 000200 while invoice 7 is of 000100, so it
        // gives rise to two of the expected problems.
        ddt(45, "B", "D01", "000100");
        ddt(46, "", "", "000200");
        // 7: two DDT groups, the second without destination and of another customer, a "-M" row.
        fattura(7, "", QDate(2020, 1, 31), "FATTURA", "000100", 10, 0);
        // A -D row opens a DDT group for the rows after it: ART1 falls under DDT 45/B, the -M row
        // under DDT 46. The date of the first stands in the description with a two-digit year,
        // that of the second in the second description with four digits, and both must come out in
        // the same six-digit form.
        righe(7,
              "",
              1,
              {{"-D", "Da D.d.T. n. 45/B del 10/01/20", "", 0, 0, 0, ""},
               {"ART1", "Pasta di semola", "PZ", 12.5, 3.2, 0, "022"},
               {"-D", "Da D.d.T. n. 46 del ", "11/01/2020", 0, 0, 0, ""},
               {"-M", "Merce varia", "KG", 3, 2, 10, "015"}});
        // 8/A: a credit note whose rows come before any DDT, one code too long for its field.
        fattura(8, "A", QDate(2020, 2, 3), "NOTA CREDITO", "000100", 0, 10);
        // With no -D row in front, both rows share a group with DDT number 0 and a blank date and
        // destination. The header discount of 10 % acts on their prices: 5 becomes 4.500 and 1
        // becomes 0.900.
        righe(8,
              "A",
              2,
              {{"ART2", "Olio extravergine", "LT", -2, 5, 0, "822"},
               {"ARTICOLOCODICELUNGO1", "Articolo lungo", "PZ", 1, 1, 0, "022"}});
        // Another customer's invoice in the period: not in the file.
        fattura(9, "", QDate(2020, 1, 15), "FATTURA", "000300", 0, 0);
        righe(9, "", 3, {{"ART1", "Pasta di semola", "PZ", 1, 1, 0, "022"}});
    }

    // Puts the database's own error text in the failure message, since a bare false would not tell
    // why the statement was refused.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << db.ultimoErrore().descrizione.toStdString();
    }
    void ddt(qint64 numero, const char *serie, const char *destinazione, const char *cliente)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Documenti di trasporto"),
                                  {{QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), QString::fromLatin1(serie)},
                                   {QStringLiteral("Codice dest"), QString::fromLatin1(destinazione)},
                                   {QStringLiteral("Codice Cliente"), QString::fromLatin1(cliente)}}));
    }
    // trasporto is an amount for the whole invoice, scontoCliente a percentage. The date is stored
    // as midnight of its day, so invoice 7 sits exactly on the bound that the case ending on 31
    // January must include.
    void fattura(qint64 numero,
                 const char *serie,
                 const QDate &data,
                 const char *tipo,
                 const char *cliente,
                 double trasporto,
                 double scontoCliente)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Fatture"),
                                  {{QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), QString::fromLatin1(serie)},
                                   {QStringLiteral("Data"), QDateTime(data, QTime(0, 0))},
                                   {QStringLiteral("Tipo documento"), QString::fromLatin1(tipo)},
                                   {QStringLiteral("Codice Cliente"), QString::fromLatin1(cliente)},
                                   {QStringLiteral("Spese di trasporto"), trasporto},
                                   {QStringLiteral("Sconto (cliente)%"), scontoCliente}}));
    }
    // One row of a document. For a -D row the numbers stay at zero and the VAT code empty.
    struct R
    {
        const char *codice, *descrizione, *um;
        double quantita, prezzo, sconto1;
        const char *iva;
    };
    // A descriptive row's second text goes in its unit's place.
    void righe(qint64 numero, const char *serie, int movimento, const QList<R> &rr)
    {
        // Row numbers start at 1 and follow the order of the list, which matters because a -D row
        // governs the rows after it.
        int n = 0;
        for (const R &r : rr) {
            // The wrappers make this a comparison of characters; == on two const char pointers
            // would compare addresses.
            const bool descrittiva = QLatin1String(r.codice) == QLatin1String("-D");
            ASSERT_TRUE(
                inserisciRiga(db,
                              QStringLiteral("Movimenti Magazzino"),
                              {{QStringLiteral("Numero Movimento"), movimento},
                               {QStringLiteral("Numero Riga"), ++n},
                               {QStringLiteral("Tipo documento"), QStringLiteral("F")},
                               {QStringLiteral("Numero"), numero},
                               {QStringLiteral("Serie"), QString::fromLatin1(serie)},
                               {QStringLiteral("Codice Articolo"), QString::fromLatin1(r.codice)},
                               {QStringLiteral("Descrizione Articolo"), QString::fromUtf8(r.descrizione)},
                               {QStringLiteral("Descrizione Articolo 2"),
                                descrittiva ? QString::fromLatin1(r.um) : QString()},
                               {QStringLiteral("Unita Misura"), descrittiva ? QString() : QString::fromLatin1(r.um)},
                               {QStringLiteral("Quantità"), r.quantita},
                               {QStringLiteral("Prezzo Unitario"), r.prezzo},
                               {QStringLiteral("1°sconto"), r.sconto1},
                               {QStringLiteral("Codice IVA"), QString::fromLatin1(r.iva)}}));
        }
    }

    // A file that cannot be opened reads as "<manca>", so an export that left an empty file can be
    // told from one that left none.
    static QByteArray leggi(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
    }
    // The first three lines are the head of the error file, checked apart in the byte-for-byte
    // test; from the fourth on there is one problem per line.
    static QStringList problemiScritti() { return TestoUtf8::righe(leggi(EsportazioneFilconad::FileErrori())).mid(3); }

    // The file the example gives, record by record, worked out from the layout.
    static QStringList attesi()
    {
        // Closes each 01 record, in positions 93 to 97.
        const QString eur = spazi(2) + QStringLiteral("EUR");
        // A 01 record adds up to 7 + 6 + 6 + 6 + 6 + 46 + 15 + 5 = 97 characters, a 02 record to
        // 122. Quantities carry two implied decimals, prices and amounts three: 12.5 is 1250 and
        // 3.2 is 3200. The transport share divides 10 by 16 although the quantities add up to
        // 15.5; without that rounding to whole pieces it would read 0645.
        return {
            // 01, group 1: invoice 7 of 31/01/2020, DDT 45 of 10/01/20, destination D01.
            QStringLiteral("01    1     7200131    45200110") + spazi(46) + QStringLiteral("            D01") + eur,
            // 02: 12.50 at 3.200, 40.000; 22 %; transport 10 / 16 pieces = 0.625.
            QStringLiteral("02    1           ART1Pasta di semola               PZ   1250     3200    40000") + spazi(4)
                + QStringLiteral(" 22 1") + spazi(11) + QStringLiteral(" 0625  ") + spazi(16),
            // 01, group 2: DDT 46 of 11/01/2020, no destination.
            QStringLiteral("01    2     7200131    46200111") + spazi(46 + 15) + eur,
            // 02: the "-M" row, 3 at 2 less 10 % = 1.800, 5.400; exempt (rate 0).
            QStringLiteral("02    2             -MMerce varia                   KG    300     1800     5400") + spazi(4)
                + QStringLiteral("2 0 1") + spazi(11) + QStringLiteral(" 0625  ") + spazi(16),
            // 01, group 3: credit note 8/A of 03/02/2020 whose first row names no DDT.
            QStringLiteral("01    3     8200203     0") + spazi(6 + 46 + 15) + eur,
            // 02: -2 at 5 less the header's 10 % = 4.500, -9.000; 822 reads 22 %, kind 8; a credit note.
            QStringLiteral("02    3           ART2Olio extravergine             LT   -200     4500    -9000") + spazi(4)
                + QStringLiteral(" 22 8") + spazi(11) + QStringLiteral(" 0000 1") + spazi(16),
            // 02: the code's first 15 characters; 0.900 keeps its integer zero.
            QStringLiteral("02    3ARTICOLOCODICELArticolo lungo                PZ    100     0900     0900") + spazi(4)
                + QStringLiteral(" 22 1") + spazi(11) + QStringLiteral(" 0000 1") + spazi(16),
        };
    }
    static QStringList problemiAttesi()
    {
        // The order is part of the check: DDT 46 gives the first two, the -M row the third.
        // Invoice 8/A gives a single problem for its two rows without a DDT, then one for the code
        // of 20 characters.
        return {
            QStringLiteral(
                "Destinazione mancante nel DDT n. 46 del 11/01/2020 riportato nella fattura n. 7 del 31/01/20"),
            QStringLiteral("Attenzione nel DDT n. 46 del 11/01/2020 riportato nella fattura n. 7 del 31/01/20 è stato "
                           "riscontrato il codice cliente '000200' che è diverso da quello indicato sulla fattura."),
            QStringLiteral(
                "Attenzione nella fattura n. 7 del 31/01/20 è stato utilizzando un codice generico -M mentre "
                "per tutte le righe della fattura sono richiesti i codici esatti delle merci"),
            QStringLiteral(
                "Nella fattura n. 8/A del 03/02/20 sono state riscontrate alcune righe in cui mancano i "
                "riferimenti al DDT e quindi l'informazione relativa alla destinazione della merce richiesta "
                "obbligatoriamente."),
            QStringLiteral("Nella fattura n. 8/A del 03/02/20 il valore 'ARTICOLOCODICELUNGO1' del campo codice "
                           "articolo supera le 15 posizioni del tracciato FILCONAD: riportati i primi 15 caratteri."),
        };
    }
};

TEST_P(Filconad, FileDelloEsempioBytePerByte)
{
    const QString file = cartella() + QStringLiteral("/conad.txt");
    EsportazioneFilconad::Selezione s;
    s.daData = QDate(2020, 1, 1);
    s.aData = QDate(2020, 2, 29);
    s.cliente = QStringLiteral("000100");
    const EsportazioneFilconad::Esito e = EsportazioneFilconad::ExportFattureFilConad(db, file, s);
    ASSERT_FALSE(e.errore);
    // Counts the product records alone: the file has seven lines, three of type 01 and four of
    // type 02.
    EXPECT_EQ(e.righe, 4);
    EXPECT_EQ(e.fatture, 2);
    EXPECT_EQ(e.problemi, 5);
    // The qualification is needed because the local variable already hides the fixture's function
    // inside its own initialiser.
    const QStringList attesi = Filconad::attesi();
    const QByteArray scritto = leggi(file);
    const QStringList righe = TestoUtf8::righe(scritto);
    // Fatal on a mismatch, since the loop below indexes attesi by the number of records in the
    // file.
    ASSERT_EQ(righe.size(), attesi.size());
    for (int i = 0; i < righe.size(); ++i)
        EXPECT_EQ(righe.at(i).toStdString(), attesi.at(i).toStdString()) << "record " << i + 1;
    // The split into records loses the line ends, so the closing CRLF is looked for in the raw
    // bytes.
    EXPECT_TRUE(scritto.endsWith("EUR\r\n") || scritto.endsWith(" \r\n"));
    for (const QString &r : TestoUtf8::righe(scritto))
        EXPECT_EQ(r.size(), r.startsWith(QLatin1String("01")) ? 97 : 122) << r.toStdString();
    const QStringList testa = TestoUtf8::righe(leggi(EsportazioneFilconad::FileErrori())).mid(0, 3);
    ASSERT_EQ(testa.size(), 3);
    EXPECT_EQ(testa.at(0), QString(87, QLatin1Char('-')));
    EXPECT_TRUE(testa.at(1).endsWith(QLatin1String(" - ERRORI RISCONTRATI IN FASE DI GENERAZIONE DEL FILE FILCONAD")));
    EXPECT_EQ(problemiScritti(), problemiAttesi());
}

// nome goes to SCOPED_TRACE, so a failure tells which selection was running; righe is the expected
// number of product rows, not of invoices.
struct CasoSelezione
{
    const char *nome;
    EsportazioneFilconad::Selezione s;
    int righe;
};

// The selection's bounds; nothing selected leaves an empty file and no problem.
TEST_P(Filconad, Selezioni)
{
    // A null date, a zero number or an empty text leaves that side of the selection open. The case
    // from number 9 has no upper number and no customer, and so finds the one row of invoice 9.
    const auto sel = [](QDate da, QDate a, qint64 n1, qint64 n2, const char *serie, const char *cliente) {
        EsportazioneFilconad::Selezione s;
        s.daData = da;
        s.aData = a;
        s.daNumero = n1;
        s.aNumero = n2;
        s.serie = QString::fromLatin1(serie);
        s.cliente = QString::fromLatin1(cliente);
        return s;
    };
    const QList<CasoSelezione> casi = {
        {"solo febbraio", sel({2020, 2, 1}, {2020, 2, 29}, 0, 0, "", "000100"), 2},
        {"fino al 31 gennaio compreso", sel({}, {2020, 1, 31}, 0, 0, "", "000100"), 2},
        {"numeri 8-8", sel({}, {}, 8, 8, "", ""), 2},
        {"dal numero 9", sel({}, {}, 9, 0, "", ""), 1},
        {"serie A", sel({}, {}, 0, 0, "A", "000100"), 2},
        {"nessuna fattura", sel({2021, 1, 1}, {2021, 1, 31}, 0, 0, "", "000100"), 0},
    };
    // The cases write over the same file. The last one selects nothing, so it also shows that the
    // records of the case before it are gone.
    const QString file = cartella() + QStringLiteral("/conad.txt");
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const EsportazioneFilconad::Esito e = EsportazioneFilconad::ExportFattureFilConad(db, file, c.s);
        ASSERT_FALSE(e.errore);
        EXPECT_EQ(e.righe, c.righe);
        if (c.righe == 0) {
            EXPECT_EQ(leggi(file), QByteArray());
            EXPECT_EQ(e.problemi, 0);
            EXPECT_TRUE(problemiScritti().isEmpty());
        }
    }
}

// Files that cannot be written: a failure, and the former export file stays.
TEST_P(Filconad, FileNonScrivibileLasciaIlPrecedente)
{
    const QString file = cartella() + QStringLiteral("/conad.txt");
    {
        // The inner scope closes the file, so its content is on disk before the export runs.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("prima");
    }
    // The error file's folder taken by a file: neither file is written.
    const QString temp = QFileInfo(EsportazioneFilconad::FileErrori()).absolutePath();
    // A regular file under the folder's name keeps the folder from being created and the error
    // file from being opened in it.
    QDir(temp).removeRecursively();
    {
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EsportazioneFilconad::Selezione s;
    s.cliente = QStringLiteral("000100");
    EXPECT_TRUE(EsportazioneFilconad::ExportFattureFilConad(db, file, s).errore);
    EXPECT_EQ(leggi(file), QByteArray("prima"));
    // Taken away so that the next failure comes from the export path: conad.txt is itself a file,
    // and nothing can be created beneath it.
    QFile::remove(temp);
    // The export's own folder missing and not creatable: a failure too.
    EXPECT_TRUE(EsportazioneFilconad::ExportFattureFilConad(db, file + QStringLiteral("/dentro.txt"), s).errore);
    EXPECT_EQ(leggi(file), QByteArray("prima"));
}

// The window with the keys: the customer kept from the last time, the dates typed (the first
// proposing its month's end), the numbers, Enter, the file chosen in the save dialog.
TEST_P(Filconad, FinestraDaTastiera)
{
    RegistraFinestreExchange();
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                          "('000100', 'Conad Adriatico')"));
    // Stored as a former closing of the window would have left it; the end of the test reads the
    // same setting back.
    ASSERT_TRUE(ScriviRiferimento(db,
                                  QStringLiteral("Export documento vendita FILCONAD - Codice cliente FILCONAD"),
                                  QStringLiteral("000100")));
    // The session is reopened with this test's parameters so that the window finds the rows
    // written through db.
    Sessione::corrente().database().chiudi();
    ASSERT_TRUE(Sessione::corrente().database().apri(parametri()));
    auto *w = new frmDocumentiVenditaExportFilconad;
    // Deletion on close is what lets the QPointer at the end of the test turn null.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    // The key clicks below go to focusWidget(), which is null until a window of the application is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto campo = [w](const char *nome) { return w->findChild<QLineEdit *>(QLatin1String(nome)); };
    EXPECT_EQ(campo("txtCodCliFor")->text(), QStringLiteral("000100"));
    EXPECT_EQ(campo("txtRagSoc")->text().trimmed(), QStringLiteral("Conad Adriatico"));
    // Each field's hint in the program's status bar as the field takes the focus.
    const auto suggerito = [this](const char *testo) {
        // Events still queued by the change of focus are handled before the last hint is read.
        QApplication::processEvents();
        EXPECT_EQ(avvisi.ultimaBarraStato, TestoBarraStato(QString::fromUtf8(testo)));
    };
    suggerito(" Inserire la data iniziale delle fatture da esportare.");

    // Nothing typed: the first date is asked for.
    QWidget *data = w->findChild<QWidget *>(QStringLiteral("txtDaData"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("La data iniziale delle fatture da esportare è un campo obbligatorio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Export fatture in formato Filconad"));
    // The date field may pass the focus to an editor inside it, so the field itself or a
    // descendant is accepted.
    EXPECT_TRUE(data->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == data);
    // Emptied so that the two messages counted after the export are the export's own.
    avvisi.voci.clear();

    // Only the digits are typed, the separators being left to the field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01012020"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *aData = w->findChild<QWidget *>(QStringLiteral("txtAData"));
    EXPECT_EQ(aData->property("text").toString(), QStringLiteral("31/01/2020"));
    suggerito(" Inserire la data finale delle fatture da esportare.");
    // The end of February instead.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A has selected the proposed date, so the typing replaces it. The later date is needed
    // to take in invoice 8/A of 3 February.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("29022020"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), campo("txtDaNumero"));
    suggerito(" Digitare la serie delle fatture da esportare");
    // The field takes digits only, so the letter leaves no trace.
    QTest::keyClicks(campo("txtDaNumero"), QStringLiteral("7x"));
    EXPECT_EQ(campo("txtDaNumero")->text(), QStringLiteral("7"));
    QTest::keyClick(campo("txtDaNumero"), Qt::Key_Tab);
    QTest::keyClicks(campo("txtANumero"), QStringLiteral("8"));
    QTest::keyClick(campo("txtANumero"), Qt::Key_Tab);
    suggerito(" Digitare la serie iniziale delle fatture da esportare");
    // The first series is copied into the last one while it is typed. It is erased again because
    // the expected file holds invoice 7, which has no series, beside 8/A.
    QTest::keyClicks(campo("txtDaSerie"), QStringLiteral("a"));
    EXPECT_EQ(campo("txtASerie")->text(), QStringLiteral("a"));
    QTest::keyClick(campo("txtDaSerie"), Qt::Key_Backspace);
    QTest::keyClick(campo("txtDaSerie"), Qt::Key_Tab);

    const QString file = cartella() + QStringLiteral("/conad.txt");
    // Registered before Enter is pressed: the dialog is modal, so the key click returns only after
    // this handler has accepted it.
    quandoAppare(QStringLiteral("dlgSfoglia"), [&](QWidget *d) {
        auto *dialogo = qobject_cast<QFileDialog *>(d);
        // The name typed in the dialog's own field, as a user does.
        auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // The name belongs to Qt's own file dialog; a native one has no such child.
        ASSERT_TRUE(nome);
        QTest::keyClicks(nome, file);
        // accept() is protected in QFileDialog but public in QDialog; through the base class the
        // virtual call still reaches the file dialog's version.
        static_cast<QDialog *>(dialogo)->accept();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QStringList testi;
    for (const auto &v : avvisi.voci)
        testi << v.testo;
    ASSERT_EQ(testi.size(), 2) << testi.join(u'|').toStdString();
    EXPECT_EQ(testi.at(0), QStringLiteral("File FILCONAD generato, sono state esportate n. 4 righe da n. 2 fatture."));
    EXPECT_TRUE(testi.at(1).startsWith(QLatin1String("Attenzione durante la generazione del file FILCONAD")));
    EXPECT_EQ(leggi(file), attesi().join(QStringLiteral("\r\n")).toLatin1() + "\r\n");

    // Another customer chosen, then closing: the setting keeps it.
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                          "('000300', 'Conad Tirreno')"));
    // The save dialog has had the activation, so the window takes it back before more keys are
    // sent.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    campo("txtCodCliFor")->setFocus(Qt::OtherFocusReason);
    campo("txtCodCliFor")->selectAll();
    // Leaving the field pads the code to six digits, 300 to 000300, and looks the name up again.
    QTest::keyClicks(campo("txtCodCliFor"), QStringLiteral("300"));
    QTest::keyClick(campo("txtCodCliFor"), Qt::Key_Tab);
    EXPECT_EQ(campo("txtCodCliFor")->text(), QStringLiteral("000300"));
    EXPECT_EQ(campo("txtRagSoc")->text().trimmed(), QStringLiteral("Conad Tirreno"));
    campo("txtCodCliFor")->setFocus(Qt::OtherFocusReason);
    suggerito(" Digitare il codice del cliente FILCONAD (Premere F4 per la lista dei codici) (Premere F3 per "
              "inserire un nuovo codice cliente/fornitore)");
    // Esc closes it as a user does: the hint goes with it, the customer is kept.
    QPointer<QWidget> finestra(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(avvisi.ultimaBarraStato, TestoBarraStato({}));
    // The deletion is deferred to the event loop, so the pointer is waited for and not read at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&finestra] { return finestra.isNull(); }));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Export documento vendita FILCONAD - Codice cliente FILCONAD")),
              QStringLiteral("000300"));
    // The session outlives the test, so it is not left open on this test's database.
    Sessione::corrente().database().chiudi();
}

// The TEST_P bodies above run only once their fixture is instantiated, which is this line's part;
// the plain TEST below needs none.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Filconad);

// The reading ignores case, takes the series after a slash or a blank and returns the date as
// written, with either length of year. A bare "n. 33" with nothing behind it still counts as a
// reference, but leaves number, series and date empty, while "n. 33/C" yields number and series
// without a date.
TEST(RiferimentoDdtFilconad, Letture)
{
    struct Caso
    {
        const char *testo;
        bool riferimento;
        const char *numero, *serie, *data;
    };
    for (const Caso &c : {Caso{"Da D.d.T. n. 45/B del 10/01/20", true, "45", "B", "10/01/20"},
                          Caso{"DA D.D.T. N.12 AB DEL 01/02/2021", true, "12", "AB", "01/02/2021"},
                          Caso{"Da D.d.T. n. 33", true, "", "", ""},
                          Caso{"Da D.d.T. n. 33/C", true, "33", "C", ""},
                          Caso{"Rif. ordine 45", false, "", "", ""}}) {
        SCOPED_TRACE(c.testo);
        EsportazioneFilconad::RiferimentoDdt r;
        EXPECT_EQ(EsportazioneFilconad::LeggiRiferimentoDdt(QString::fromLatin1(c.testo), r), c.riferimento);
        if (!c.riferimento)
            continue;
        EXPECT_EQ(r.numero, QLatin1String(c.numero));
        EXPECT_EQ(r.serie, QLatin1String(c.serie));
        EXPECT_EQ(r.data, QLatin1String(c.data));
    }
}

} // namespace
