/*
 * Prepares the database and session that document tests run on, and puts the session back
 * afterwards. SetUp saves the session settings it changes, empties the tables the tests rely on
 * and fills them through the small insert helpers, which derived fixtures and tests can also call
 * to add more rows. A test then builds rows with riga, puts them into a document from documento
 * and compares the database through istantanea. The session is one shared object for the whole
 * program, so whatever SetUp changes there has to be restored by TearDown.
 */
#pragma once

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "documents/DocumentoVendita.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QMap>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// A company for documents: two amount and price decimals, VAT codes 022 (22 %), 010, 004 and
// the exempt 015, a sale causal "001" (customer, unloads and sells), a credit-note causal "002"
// (customer, loads back), an order causal "003" (supplier, raises the ordered quantity), a
// commitment causal "004" (customer, raises the committed quantity), items, a customer and a
// supplier; helpers that write them and read the database back.
class ProvaDocumenti : public DbTest
{
protected:
    // The base fixture goes first because it provides the db that the helpers write to. Derived
    // fixtures call this before adding their own rows, since the tables are emptied here.
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so it has to be
        // tested here before the session or the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione &s = Sessione::corrente();
        // The values are matched to the fields of Precedente by position: amounts, prices, lots,
        // workstation. The first two have the same type, so swapping them would still compile and
        // TearDown would restore them the wrong way round.
        m_precedente = {s.azienda.DecimaliImporti,
                        s.azienda.DecimaliPrezziValutaConto,
                        s.azienda.MovimentaPerLotti,
                        s.IdPostazione};
        // Fixed values make the results independent of what an earlier test or the program left in
        // the session.
        s.azienda.DecimaliImporti = 2;
        s.azienda.DecimaliPrezziValutaConto = 2;
        s.azienda.MovimentaPerLotti = false;
        s.IdPostazione = QStringLiteral("POSTO1");
        // Emptying the tables first means the fixed codes inserted below cannot meet rows already
        // there, and searches find only what the test wrote. The names contain spaces, hence the
        // quotes in the statement.
        for (const char *t : {"Causali di Magazzino",
                              "Anagrafica Articoli",
                              "Contabile Articoli",
                              "Movimenti Magazzino",
                              "Tabella Azienda",
                              "Importi Fissi",
                              "Codici Iva",
                              "Anagrafica Clienti",
                              "Anagrafica Fornitori",
                              "Numerazione Progressiva",
                              "Fatture",
                              "Documenti di trasporto",
                              "Ordini a Fornitori",
                              "Impegni da Clienti",
                              "Preventivi",
                              "Documenti Collegati",
                              "Ultimi prezzi",
                              "Prezzi Di Listino",
                              "Pagamenti"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // The company row names a default causal for each kind of document. Invoices and DDT share
        // 001, and the causals themselves are written further down, so these codes must stay in
        // step with the causale calls.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Tabella Azienda"),
                                  {{QStringLiteral("Codice causale fatture"), QStringLiteral("001")},
                                   {QStringLiteral("Codice causale n/credito"), QStringLiteral("002")},
                                   {QStringLiteral("Codice causale DDT"), QStringLiteral("001")},
                                   {QStringLiteral("Codice causale ordini"), QStringLiteral("003")},
                                   {QStringLiteral("Codice causale impegni"), QStringLiteral("004")},
                                   {QStringLiteral("Codice causale preventivi"), QStringLiteral("005")},
                                   {QStringLiteral("Codice Iva Standard"), QStringLiteral("022")},
                                   {QStringLiteral("Deposito"), QStringLiteral("000001")}}));
        // Counterparts pay by "001"; DDT take causal and means from causal and counterpart.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("001")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Rimessa diretta")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RD")},
                                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")}}));
        iva(QStringLiteral("022"), 22);
        iva(QStringLiteral("010"), 10);
        iva(QStringLiteral("004"), 4);
        iva(QStringLiteral("015"), 0, true);
        causale(QStringLiteral("001"), QStringLiteral("C"), {{"Qta Scarichi", "+"}, {"Valore Scarichi", "+"}});
        causale(QStringLiteral("002"), QStringLiteral("C"), {{"Qta Carichi", "+"}, {"Valore Carichi", "+"}});
        // The two spaces in "Qta  Ordinato" belong to the column name: causale puts the text
        // unchanged between quotes, so tidying it would make the UPDATE name another column.
        causale(QStringLiteral("003"), QStringLiteral("F"), {{"Qta  Ordinato", "+"}, {"Valore Ordinato", "+"}});
        causale(QStringLiteral("004"), QStringLiteral("C"), {{"Qta Impegnato", "+"}, {"Valore Impegnato", "+"}});
        // With an empty operator list only the causal's row is inserted and no quantity or value
        // column is set, so 005, the default for quotations, carries no sign for stock.
        causale(QStringLiteral("005"), QStringLiteral("C"), {});
        for (const char *a : {"ART1", "ART2", "ART3", "ART4"})
            articolo(QString::fromLatin1(a), QStringLiteral("022"));
        controparte(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000012"));
        controparte(QStringLiteral("Anagrafica Fornitori"), QStringLiteral("000034"));
    }
    // Runs even when SetUp stopped early. The test fault is reset first, so that one set by a test
    // does not last into the base TearDown or the next test.
    void TearDown() override
    {
        ImpostaGuastoDiProva({});
        Sessione &s = Sessione::corrente();
        s.azienda.DecimaliImporti = m_precedente.importi;
        s.azienda.DecimaliPrezziValutaConto = m_precedente.prezzi;
        s.azienda.MovimentaPerLotti = m_precedente.lotti;
        s.IdPostazione = m_precedente.postazione;
        DbTest::TearDown();
    }

    // Runs one statement with the values bound to its question marks in order. A failure is fatal
    // for the test but returns only from this helper, so the caller goes on to its next line; the
    // message carries the SQL and the database's own description.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
    }

    // Writes a VAT code with its rate as a percentage, 22 for 22 %. The exempt flag is stored as 1
    // or 0 and is separate from the rate, so a zero rate alone does not mark a code as exempt.
    void iva(const QString &codice, double aliquota, bool esente = false)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Codici Iva"),
                                  {{QStringLiteral("Codice IVA"), codice},
                                   {QStringLiteral("Descrizione Iva"), QStringLiteral("Iva ") + codice},
                                   {QStringLiteral("Aliquota"), aliquota},
                                   {QStringLiteral("Flag Fatture Esenti"), esente ? 1 : 0}}));
    }

    // Inserts the causal with its fixed columns, then sets one sign column for each pair of column
    // name and operator. Columns not listed keep what the insert gave them.
    void causale(const QString &codice,
                 const QString &controparte,
                 const QList<std::pair<const char *, const char *>> &operatori)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Causali di Magazzino"),
                                  {{QStringLiteral("Codice Causale"), codice},
                                   {QStringLiteral("Descrizione Causale"), QStringLiteral("Causale ") + codice},
                                   {QStringLiteral("controparte"), controparte},
                                   {QStringLiteral("Funzionamento"), QStringLiteral("N")},
                                   {QStringLiteral("Cod Causale Trasporto"), QStringLiteral("01")},
                                   {QStringLiteral("Des Causale Trasporto"), QStringLiteral("Vendita")}}));
        // A column name cannot be a bound value, so it goes into the text while the sign and the
        // code are bound. For 001 this runs twice: "Qta Scarichi" becomes "+", then "Valore
        // Scarichi" becomes "+".
        for (const auto &[c, v] : operatori)
            esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"%1\" = ? WHERE \"Codice Causale\" = ?")
                       .arg(QString::fromUtf8(c)),
                   {QString::fromUtf8(v), codice});
    }

    // The VAT code should be one already written by iva; the item's description is derived from
    // its code in the same way as in riga, so the two texts agree.
    void articolo(const QString &codice, const QString &iva)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{QStringLiteral("Codice Articolo"), codice},
                                   {QStringLiteral("Descrizione Articolo"), QStringLiteral("Articolo ") + codice},
                                   {QStringLiteral("Unità di Misura"), QStringLiteral("PZ")},
                                   {QStringLiteral("Codice IVA"), iva}}));
    }

    // Customers and suppliers go through the same insert, because both tables use the same column
    // names, including "Codice Cliente" for a supplier. The 5 % discount and the payment, port and
    // carrier codes are there for documents to pick up.
    void controparte(const QString &tabella, const QString &codice)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  tabella,
                                  {{QStringLiteral("Codice Cliente"), codice},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Ditta ") + codice},
                                   {QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1")},
                                   {QStringLiteral("Sconto %"), 5.0},
                                   {QStringLiteral("Gestione ultimi prezzi"), 1},
                                   {QStringLiteral("Cod Porto"), QStringLiteral("01")},
                                   {QStringLiteral("Des Porto"), QStringLiteral("Franco")},
                                   {QStringLiteral("Codice Pagamento"), QStringLiteral("001")},
                                   {QStringLiteral("Cod Mezzo"), QStringLiteral("1")},
                                   {QStringLiteral("Des Mezzo"), QStringLiteral("Mittente")}}));
    }

    // Builds a row in memory only, without reading the item from the database. The default VAT
    // code is the one SetUp gives to its four items, so a test that uses another must pass it:
    // riga("ART1", 2, 10) is two pieces at 10 with VAT 022.
    static RigaDocumento riga(const QString &articolo,
                              double quantita,
                              double prezzo,
                              const QString &iva = QStringLiteral("022"))
    {
        RigaDocumento r;
        r.articolo = articolo;
        r.descrizione = QStringLiteral("Articolo ") + articolo;
        r.unitaMisura = QStringLiteral("PZ");
        r.quantita = quantita;
        r.prezzo = Valuta::daDouble(prezzo);
        r.codiceIva = iva;
        r.dataEvasione = QDate(2025, 7, 1);
        return r;
    }

    // A new document of the type on this fixture's database, cleared with its defaults.
    std::unique_ptr<DocumentoVendita> documento(const QString &tipo, DatabaseAzienda *su = nullptr, qint32 token = 7)
    {
        // A null su means the fixture's own database; passing another one, usually with a
        // different token, lets a test work with two documents side by side.
        auto d = std::make_unique<DocumentoVendita>(su ? *su : db, tipo, token);
        d->azzera();
        return d;
    }

    // Every row of the tables a save or delete touches, as sorted text: equal before and after
    // means the database is as it was.
    QStringList istantanea()
    {
        QStringList righe;
        for (const char *t : {"Fatture",
                              "Documenti di trasporto",
                              "Ordini a Fornitori",
                              "Impegni da Clienti",
                              "Preventivi",
                              "Movimenti Magazzino",
                              "Contabile Articoli",
                              "Anagrafica Articoli",
                              "Numerazione Progressiva",
                              "Ultimi prezzi",
                              "Documenti Collegati",
                              "Riferimenti standard"}) {
            // A failed SELECT is reported with EXPECT because ASSERT cannot be used in a function
            // that returns a value. "Riferimenti standard" is not emptied by SetUp, so compare two
            // snapshots rather than expecting fixed contents.
            Query q(db);
            EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
            while (q.next()) {
                const QSqlRecord r = q.qt().record();
                QStringList v;
                // Values are compared as text, so a null and an empty string look the same.
                for (int i = 0; i < r.count(); ++i)
                    v << r.value(i).toString();
                // The table name in front keeps equal rows of two tables apart: values 1, empty
                // and A in "Preventivi" become "Preventivi:1||A".
                righe << QString::fromUtf8(t) + QLatin1Char(':') + v.join(QLatin1Char('|'));
            }
        }
        // The SELECT has no ORDER BY, so sorting is what makes two snapshots comparable. Duplicate
        // rows are kept and still count.
        righe.sort();
        return righe;
    }

private:
    // Session settings as they were before SetUp. If SetUp returns before filling it, TearDown
    // writes these initial values instead.
    struct Precedente
    {
        int importi = 2;
        int prezzi = 2;
        bool lotti = false;
        QString postazione;
    } m_precedente;
};
