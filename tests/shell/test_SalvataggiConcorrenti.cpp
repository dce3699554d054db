/*
 * Proves that master windows don't silently overwrite each other's saves. The table in casi()
 * gives, for each engine, the SQL that prepares a record, a factory for the window and a reader
 * for the counter. SalvataggiMotori::prova prepares the record, starts two child processes that
 * run the ProgrammaSalvataggiMotori test on that row, and compares the sum of the saves they print
 * with the counter left in the database. A last test stays in one process and deletes a record
 * through a second connection between a window's load and its save.
 */
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "items/AnagraficaArticoli.h"
#include "items/AnagraficaListini.h"
#include "items/CodiciAggiuntivi.h"
#include "items/GestioneContratti.h"
#include "items/GruppiMerceologici.h"
#include "items/LineeProdotto.h"
#include "items/PrezziArticolo.h"
#include "items/StrutturaCodici.h"
#include "masterdata/Agenti.h"
#include "masterdata/AnagraficaClienti.h"
#include "masterdata/CodiciIva.h"
#include "masterdata/DocumentiCollegati.h"
#include "masterdata/ImportiFissi.h"
#include "masterdata/Pagamenti.h"
#include "masterdata/StoricoCambi.h"
#include "masterdata/Valute.h"
#include "shell/Azienda.h"
#include "shell/EditParametriAzienda.h"
#include "warehouse/CausaliMagazzino.h"
#include "warehouse/Depositi.h"
#include "support/DbTest.h"
#include "support/DuePostazioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

// Two programs (two workstations) load, change and save the same record of every window
// engine in a loop, each save reported by one of them adding one to a counter in the record:
// the counter must equal the saves reported, on both engines. A save refused because the
// other program saved in between counts nothing (the question is answered No).

namespace {

// Rounds tried by each process. A refused round is not repeated, so two processes bring the
// counter to 30 at most.
constexpr int Giri = 15;

// One window on the record: loads it (stamped), adds one, saves; true when saved.
using Finestra = std::function<bool()>;

// One row of the table, used on both sides: the parent runs prepara and contatore, each child
// calls apri once and then repeats the Finestra it got.
struct Caso
{
    // Also the value passed to the child, the name of the meeting point and part of the printed
    // result, which is matched with \w+. Keep it to ASCII letters, digits and underscores, equal
    // to the name given to CORVELLA_CASO.
    const char *nome;
    // Run in order by the parent before either child starts, so neither child can undo the other's
    // work by preparing the record again.
    QStringList prepara; // statements that make the record, its counter at 0
    std::function<Finestra(DatabaseAzienda &)> apri;
    // Called by the parent once both children have been waited for.
    std::function<int(DatabaseAzienda &)> contatore;
};

// Passes through text and double so that one function reads every kind of counter column: a padded
// text "3  " and a decimal "3.00" both give 3. Empty or non-numeric text gives 0.
int intero(const QVariant &v)
{
    return int(v.toString().trimmed().toDouble());
}

// Gives -1 when the statement fails or finds no row, a value no sum of saves can equal, so an
// unreadable counter can't pass for a correct one.
int leggiUno(DatabaseAzienda &db, const QString &sql)
{
    Query q(db);
    return q.esegui(sql, {}) && q.next() ? intero(q.valore(0)) : -1;
}

// A master window over AnagraficaBase: the counter in a column of the row of the key.
template<typename Motore>
Caso anagrafica(
    const char *nome, const QString &tabella, const QString &colonnaChiave, const QString &colonna, QStringList prepara)
{
    // The lambdas capture by value because they outlive this call: they stay in the static table
    // and run much later.
    return Caso{nome,
                prepara,
                [=](DatabaseAzienda &db) -> Finestra {
                    // Held by shared_ptr because a Finestra is a std::function and must be
                    // copyable; the copies share one engine, which lives as long as the last of
                    // them.
                    auto motore = std::make_shared<Motore>(db);
                    // One token serves all the rounds of the window. Load and save must receive
                    // the same one, since it ties the save to the record as this window loaded it.
                    const qint32 token = NuovoTokenFinestra(db);
                    return [=] {
                        const auto riga = motore->carica(QStringLiteral("K1"), token);
                        if (!riga)
                            return false;
                        // The addition is done here and not in SQL, which is what makes a lost
                        // save visible: if both programs load 4 and both are told their save
                        // succeeded, the column holds 5 while two saves were counted.
                        const QVariantMap v{{colonna, QString::number(intero(riga->value(colonna)) + 1)}};
                        // Any other outcome, a refusal included, makes the round count nothing.
                        return motore->salva(QStringLiteral("K1"), v, token) == AnagraficaBase::Esito::Salvato;
                    };
                },
                [=](DatabaseAzienda &db) {
                    return leggiUno(db,
                                    QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = 'K1'")
                                        .arg(colonna, tabella, colonnaChiave));
                }};
}

// The company record: one row per table, the counter in a text column.
Caso azienda(const char *nome, const QString &tabella, const QString &colonna, bool coge)
{
    // The table is emptied first because the reader has no WHERE clause: it takes the first row it
    // gets, so there must be just one.
    return Caso{nome,
                {QStringLiteral("DELETE FROM \"%1\"").arg(tabella),
                 QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES ('0')").arg(tabella, colonna)},
                [=](DatabaseAzienda &db) -> Finestra {
                    auto motore = std::make_shared<Azienda>(db);
                    const qint32 token = NuovoTokenFinestra(db);
                    return [=] {
                        // coge selects both the load and the save, and the two choices must agree:
                        // each pair of methods works on its own table, the one named in tabella.
                        const QVariantMap r = coge ? motore->Localizza_Record_Coge(token)
                                                   : motore->Localizza_Record(token);
                        const QVariantMap v{{colonna, QString::number(intero(r.value(colonna)) + 1)}};
                        const auto e = coge ? motore->Salva_Record_Coge(v, token) : motore->Salva_Record(v, token);
                        return e == Azienda::Esito::Salvato;
                    };
                },
                [=](DatabaseAzienda &db) {
                    return leggiUno(db, QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(colonna, tabella));
                }};
}

// The usual master window: a row keyed "K1" with the counter in a text column.
template<typename Motore>
Caso semplice(const char *nome, const char *tabella, const char *chiave, const char *colonna)
{
    const QString t = QString::fromUtf8(tabella), k = QString::fromUtf8(chiave), c = QString::fromUtf8(colonna);
    // The key is fixed to K1 in three places that must stay equal: this INSERT, the load and save
    // in anagrafica, and the reader's WHERE clause.
    return anagrafica<Motore>(nome,
                              t,
                              k,
                              c,
                              {QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"%3\") VALUES ('K1', '0')").arg(t, k, c)});
}

// The list is built at the first call and returned by reference, so iterators taken from separate
// calls belong to the same list and a reference to one of its rows stays valid until the program
// ends.
const QList<Caso> &casi()
{
    // Engines whose carica and salva take a key, a column map and a token go through semplice;
    // those with other signatures spell out their own lambdas. A row is exercised only if a
    // CORVELLA_CASO line below names it.
    static const QList<Caso> c = {
        semplice<Agenti>("Agenti", "Anagrafica Agenti", "Codice Agente", "Ragione Sociale"),
        semplice<AnagraficaClienti>("Clienti", "Anagrafica Clienti", "Codice Cliente", "Ragione Sociale"),
        semplice<CodiciIva>("CodiciIva", "Codici Iva", "Codice IVA", "Descrizione Iva"),
        semplice<Pagamenti>("Pagamenti", "Pagamenti", "Codice Pagamento", "Descrizione Pagamento"),
        semplice<Valute>("Valute", "Valute", "Codice Valuta", "Descrizione valuta"),
        semplice<Depositi>("Depositi", "Depositi", "Deposito", "descrizione"),
        semplice<CausaliMagazzino>("CausaliMagazzino", "Causali di Magazzino", "Codice Causale", "Descrizione Causale"),
        semplice<LineeProdotto>("LineeProdotto", "Linee prodotti", "Codice linea", "Descrizione linea"),
        semplice<AnagraficaListini>("Listini", "Anagrafica Listini", "Numero Listino", "Descrizione Listino"),
        semplice<StrutturaCodici>("StrutturaCodici", "Struttura codici", "Codice", "descrizione"),
        semplice<GestioneContratti>("Contratti", "Contratti Testate", "Codice contratto", "Descrizione contratto 1"),
        Caso{"GruppiMerceologici",
             {QStringLiteral("INSERT INTO \"Gruppi Merceologici\" (\"Codice Gruppo\", \"Codice Sottogruppo\", "
                             "\"Descrizione\") VALUES ('K1', ' ', '0')")},
             [](DatabaseAzienda &db) -> Finestra {
                 auto motore = std::make_shared<GruppiMerceologici>(db);
                 const qint32 token = NuovoTokenFinestra(db);
                 return [=] {
                     const auto r = motore->carica(QStringLiteral("K1"), token);
                     if (!r)
                         return false;
                     const QString n = QString::number(intero(r->value(QStringLiteral("Descrizione"))) + 1);
                     // This engine is saved through salvaRiga, which takes the description as an
                     // argument of its own instead of in a column map, so the generic helper
                     // doesn't fit.
                     return motore->salvaRiga(QStringLiteral("K1"), n, {}, {}, token) == AnagraficaBase::Esito::Salvato;
                 };
             },
             [](DatabaseAzienda &db) {
                 return leggiUno(
                     db,
                     QStringLiteral(
                         "SELECT \"Descrizione\" FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = 'K1'"));
             }},
        // The company record's row, other columns.
        Caso{"ParametriAzienda",
             {QStringLiteral("DELETE FROM \"Tabella Azienda\""),
              QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Telefono\") VALUES ('0')")},
             [](DatabaseAzienda &db) -> Finestra {
                 auto motore = std::make_shared<EditParametriAzienda>(db);
                 const qint32 token = NuovoTokenFinestra(db);
                 return [=] {
                     const auto r = motore->leggi(token);
                     if (!r)
                         return false;
                     const QVariantMap v{{QStringLiteral("Telefono"),
                                          QString::number(intero(r->value(QStringLiteral("Telefono"))) + 1)}};
                     // The references are read again for each save and handed back together with
                     // the changed column, so this round alters nothing but the telephone.
                     return motore->scrivi(v, motore->leggiRiferimenti(), token, QStringLiteral("Parametri"))
                            == EditParametriAzienda::Esito::Salvato;
                 };
             },
             [](DatabaseAzienda &db) {
                 return leggiUno(db, QStringLiteral("SELECT \"Telefono\" FROM \"Tabella Azienda\""));
             }},
        Caso{"ImportiFissi",
             {QStringLiteral("DELETE FROM \"Importi Fissi\""),
              QStringLiteral("INSERT INTO \"Importi Fissi\" (\"Bollo tratta italiana\") VALUES (0)")},
             [](DatabaseAzienda &db) -> Finestra {
                 auto motore = std::make_shared<ImportiFissi>(db);
                 const qint32 token = NuovoTokenFinestra(db);
                 return [=] {
                     auto d = motore->carica(token);
                     if (!d)
                         return false;
                     // The counter is a numeric field of the loaded record. The whole structure
                     // goes back to salva, with the other fields as they were loaded.
                     d->bolloTrattaItaliana += 1;
                     return motore->salva(*d, token) == ImportiFissi::Esito::Salvato;
                 };
             },
             [](DatabaseAzienda &db) {
                 return leggiUno(db, QStringLiteral("SELECT \"Bollo tratta italiana\" FROM \"Importi Fissi\""));
             }},
        // The day's row is made by the first save.
        Caso{"StoricoCambi",
             {},
             [](DatabaseAzienda &db) -> Finestra {
                 auto motore = std::make_shared<StoricoCambi>(db);
                 const qint32 token = NuovoTokenFinestra(db);
                 return [=] {
                     // A fixed day makes both programs compete for the same row, and lets the
                     // reader select by currency alone.
                     const QDate giorno(2024, 3, 1);
                     const auto r = motore->carica(giorno, {QStringLiteral("K1")}, token);
                     if (!r)
                         return false;
                     // Before the first save there is no rate for K1, so intero gives 0 and that
                     // save writes 1. The two programs can therefore also collide on creating the
                     // row, not only on changing it.
                     const QString n = QString::number(intero(r->value(QStringLiteral("K1"))) + 1);
                     return motore->salva(giorno, {{QStringLiteral("K1"), n}}, token) == StoricoCambi::Esito::Salvato;
                 };
             },
             [](DatabaseAzienda &db) {
                 return leggiUno(db,
                                 QStringLiteral(
                                     "SELECT \"Cambio\" FROM \"Storico cambi\" WHERE \"Codice Valuta\" = 'K1'"));
             }},
        Caso{"DocumentiCollegati",
             {QStringLiteral(
                 "INSERT INTO \"Documenti Collegati\" (\"Archivio\", \"Codice\", \"Progressivo\", \"Percorso\") "
                 "VALUES ('Articoli', 'K1', 1, '0')")},
             [](DatabaseAzienda &db) -> Finestra {
                 auto motore = std::make_shared<DocumentiCollegati>(db);
                 const qint32 token = NuovoTokenFinestra(db);
                 return [=] {
                     // Unlike the other engines, this load takes no token; only the save receives
                     // it.
                     const auto r = motore->carica(QStringLiteral("Articoli"), QStringLiteral("K1"));
                     if (!r || r->isEmpty())
                         return false;
                     // The record is a list of paths, and its only element is used as the counter:
                     // "0" becomes "1", then the whole list is written back.
                     const QString n = QString::number(intero(r->first()) + 1);
                     return motore->salva(QStringLiteral("Articoli"), QStringLiteral("K1"), {n}, token)
                            == DocumentiCollegati::Esito::Salvato;
                 };
             },
             [](DatabaseAzienda &db) {
                 return leggiUno(db,
                                 QStringLiteral(
                                     "SELECT \"Percorso\" FROM \"Documenti Collegati\" WHERE \"Codice\" = 'K1'"));
             }},
        // The item prices window and the item window: records of several rows.
        Caso{"PrezziArticolo",
             {QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\") VALUES ('K1')"),
              QStringLiteral(
                  "INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\") VALUES "
                  "('K1', '01', 0)"),
              QStringLiteral(
                  "INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\") VALUES "
                  "('K1', '02', 7)")},
             [](DatabaseAzienda &db) -> Finestra {
                 auto motore = std::make_shared<PrezziArticolo>(db);
                 const qint32 token = NuovoTokenFinestra(db);
                 return [=] {
                     // The reader looks at price list '01', so the test relies on that row being
                     // the first one loaded. The row of list '02', at 7, is there to make the
                     // record span more than one row.
                     auto righe = motore->carica(QStringLiteral("K1"), token);
                     if (!righe || righe->isEmpty())
                         return false;
                     (*righe)[0].prezzo = (*righe)[0].prezzo + Valuta::daIntero(1);
                     // All the rows are passed back, the untouched ones too, because the save is
                     // given the item's prices as a whole.
                     return motore->salva(QStringLiteral("K1"), QStringLiteral("Vite"), *righe, token)
                            == PrezziArticolo::Esito::Salvato;
                 };
             },
             [](DatabaseAzienda &db) {
                 return leggiUno(
                     db,
                     QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = 'K1' AND "
                                    "\"Numero Listino\" = '01'"));
             }},
        Caso{"Articoli",
             {QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                             "VALUES ('K2', '0')"),
              QStringLiteral(
                  "INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\") VALUES "
                  "('K2', '01', 5)")},
             [](DatabaseAzienda &db) -> Finestra {
                 auto motore = std::make_shared<AnagraficaArticoli>(db);
                 const qint32 token = NuovoTokenFinestra(db);
                 return [=] {
                     const auto r = motore->carica(QStringLiteral("K2"), token);
                     if (!r)
                         return false;
                     // Prices are loaded with the same token as the item, since the window saves
                     // them together. They go back unchanged, like the languages: only the
                     // description carries the counter.
                     const auto prezzi = motore->prezzi(QStringLiteral("K2"), token);
                     const QString n = QString::number(intero(r->value(QStringLiteral("Descrizione Articolo"))) + 1);
                     return motore->salvaArticolo(QStringLiteral("K2"),
                                                  {{QStringLiteral("Descrizione Articolo"), n}},
                                                  prezzi,
                                                  motore->lingue(QStringLiteral("K2")),
                                                  token)
                            == AnagraficaBase::Esito::Salvato;
                 };
             },
             [](DatabaseAzienda &db) {
                 return leggiUno(db,
                                 QStringLiteral(
                                     "SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                     "Articolo\" = 'K2'"));
             }},
        azienda("Azienda", QStringLiteral("Tabella Azienda"), QStringLiteral("Ragione Sociale"), false),
        azienda("AziendaCoge", QStringLiteral("Tabella Azienda Coge"), QStringLiteral("Nome"), true),
        // A record of several rows: the item's codes, the counter in the quantity of the first.
        Caso{"CodiciAggiuntivi",
             {QStringLiteral(
                  "INSERT INTO \"Codici Aggiuntivi\" (\"Codice Articolo\", \"Numero rigo\", \"Tipo Codice\", "
                  "\"Codice Aggiuntivo\", \"Quantità\") VALUES ('K1', 0, 1, 'C-K1', 0)"),
              QStringLiteral(
                  "INSERT INTO \"Codici Aggiuntivi\" (\"Codice Articolo\", \"Numero rigo\", \"Tipo Codice\", "
                  "\"Codice Aggiuntivo\", \"Quantità\") VALUES ('K1', 1, 1, 'C-K1-2', 0)")},
             [](DatabaseAzienda &db) -> Finestra {
                 auto motore = std::make_shared<CodiciAggiuntivi>(db);
                 const qint32 token = NuovoTokenFinestra(db);
                 return [=] {
                     // The load is needed for its token even though its result is only tested: the
                     // rows to edit come from righe.
                     if (!motore->carica(QStringLiteral("K1"), token))
                         return false;
                     auto righe = motore->righe(QStringLiteral("K1"));
                     if (righe.isEmpty())
                         return false;
                     // The first row must be the one with code 'C-K1', row number 0, because that
                     // is the quantity the reader fetches.
                     righe[0].quantita += 1;
                     return motore->salvaLista(QStringLiteral("K1"), righe, token) == AnagraficaBase::Esito::Salvato;
                 };
             },
             [](DatabaseAzienda &db) {
                 return leggiUno(db,
                                 QStringLiteral(
                                     "SELECT \"Quantità\" FROM \"Codici Aggiuntivi\" WHERE \"Codice Articolo\" = "
                                     "'K1' AND \"Codice Aggiuntivo\" = 'C-K1'"));
             }},
    };
    return c;
}

} // namespace

// The other program of the two-process test: runs only when the parent starts it.
TEST(ProgrammaSalvataggiMotori, Salva)
{
    // Empty in an ordinary run of the suite; it has a value only in a process started by prova,
    // and then carries the workstation name and the connection parameters.
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-process test";
    AvvisiScriptati avvisi; // every question answered No: never overwrite
    const QString io = figlio->postazione;
    // Set before the database and the window are opened, so that the two processes work as PC01
    // and PC02 and not as one workstation.
    Sessione::corrente().IdPostazione = io;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    // Only the row named by the environment variable is run. If none matches, nothing is printed
    // and the parent fails because it finds no SALVATI text.
    for (const Caso &c : casi()) {
        if (QString::fromLatin1(c.nome) != qEnvironmentVariable("CORVELLA_PROVA_CASO"))
            continue;
        // The window is opened before the meeting point, so the time taken to build the engine
        // doesn't separate the two loops, which need to overlap for the test to mean something.
        const Finestra finestra = c.apri(db);
        // Both programs start each record together: the one that arrives first waits for the other.
        AttendiAltraPostazione(*figlio, QString::fromLatin1(c.nome));
        int salvati = 0;
        for (int i = 0; i < Giri; ++i)
            salvati += finestra() ? 1 : 0;
        // prova reads this text with a regular expression, so the two must change together. A line
        // looks like SALVATI Agenti=12.
        printf("SALVATI %s=%d\n", c.nome, salvati);
        // The output goes to a pipe, where stdout is normally buffered in blocks; flushing sends
        // the count at once instead of leaving it to the end of the process.
        fflush(stdout);
    }
}

class SalvataggiMotori : public DbTest
{
protected:
    // Runs one row of the table from start to finish. An ASSERT here leaves only this method, not
    // its caller, which is enough as long as the tests made by CORVELLA_CASO do nothing after the
    // call.
    void prova(const char *nome)
    {
        // Compares the characters, since the same name written in two places isn't bound to have
        // the same address.
        const auto it = std::find_if(casi().cbegin(), casi().cend(), [&](const Caso &c) {
            return qstrcmp(c.nome, nome) == 0;
        });
        ASSERT_NE(it, casi().cend());
        const Caso &c = *it;
        for (const QString &s : c.prepara)
            ASSERT_TRUE(db.esegui(s)) << c.nome << ": " << db.ultimoErrore().descrizione.toStdString();
        // Both children receive this folder to meet in, so it is created before they are started.
        QDir(cartella()).mkpath(QStringLiteral("barriera"));

        // Both processes are started before either is waited for. Waiting inside the first loop
        // would block, because PC01 stops at the meeting point until PC02 arrives.
        QList<QProcess *> programmi;
        for (const char *postazione : {"PC01", "PC02"}) {
            programmi << AvviaProgrammaFiglio(parametri(),
                                              QString::fromLatin1(postazione),
                                              cartella() + QStringLiteral("/barriera"),
                                              QStringLiteral("ProgrammaSalvataggiMotori.*"),
                                              {{QStringLiteral("CORVELLA_PROVA_CASO"), QString::fromLatin1(nome)}});
        }
        int salvati = 0;
        for (QProcess *p : programmi) {
            // Up to two minutes for each process. The checks in this loop are EXPECT and not
            // ASSERT so that a failure of the first child doesn't skip reading and deleting the
            // second.
            EXPECT_TRUE(p->waitForFinished(120000));
            const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
            EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
            // The child's output also holds the lines gtest prints, so the count is searched for
            // within it. Without a match captured(1) is empty and adds 0.
            const auto m = QRegularExpression(QStringLiteral("SALVATI \\w+=(\\d+)")).match(uscita);
            EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
            salvati += m.captured(1).toInt();
            delete p;
        }
        // Without this check a run in which every save was refused would pass, with 0 saves
        // reported and a counter still at 0.
        EXPECT_GT(salvati, 0);
        // With 12 saves reported by one program and 9 by the other the column must hold 21; a
        // lower number means that one of them overwrote a value it hadn't loaded.
        EXPECT_EQ(c.contatore(db), salvati) << "a save reported was lost";
    }
};

// One test per row of the table, so that the runs spread over the suite's shards.
#define CORVELLA_CASO(nome) \
    TEST_P(SalvataggiMotori, nome) \
    { \
        prova(#nome); \
    }
// The name is turned into the string that prova looks up, so it must be spelled exactly like a
// nome in casi(); otherwise the test fails at the lookup.
CORVELLA_CASO(Agenti)
CORVELLA_CASO(Clienti)
CORVELLA_CASO(CodiciIva)
CORVELLA_CASO(Pagamenti)
CORVELLA_CASO(Valute)
CORVELLA_CASO(Depositi)
CORVELLA_CASO(CausaliMagazzino)
CORVELLA_CASO(LineeProdotto)
CORVELLA_CASO(Listini)
CORVELLA_CASO(StrutturaCodici)
CORVELLA_CASO(Contratti)
CORVELLA_CASO(GruppiMerceologici)
CORVELLA_CASO(ParametriAzienda)
CORVELLA_CASO(ImportiFissi)
CORVELLA_CASO(StoricoCambi)
CORVELLA_CASO(DocumentiCollegati)
CORVELLA_CASO(PrezziArticolo)
CORVELLA_CASO(Articoli)
CORVELLA_CASO(Azienda)
CORVELLA_CASO(AziendaCoge)
CORVELLA_CASO(CodiciAggiuntivi)

namespace {

// Searched for among the recorded messages to tell whether a save asked its question, so it has to
// follow the wording used by the engines.
const QString DomandaVariato = QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                              "Si desidera proseguire sovrascrivendo le variazioni?");

// A master window: loads its record (stamped), and saves it with a new description.
struct FinestraAnagrafica
{
    std::function<bool()> carica;
    // Returns the engine's outcome instead of a bool, because the test must tell a save that was
    // given up from one that was stored.
    std::function<AnagraficaBase::Esito(const QString &)> salva;
};

// There are no preparing statements here: the test makes the row through the window itself. Table
// and column names serve the direct SQL that deletes, counts and reads it.
struct CasoCancellato
{
    const char *nome;
    QString tabella, colonnaChiave, colonna;
    std::function<FinestraAnagrafica(DatabaseAzienda &, qint32)> apri;
};

template<typename Motore>
CasoCancellato cancellato(const char *nome, const char *tabella, const char *chiave, const char *colonna)
{
    const QString c = QString::fromUtf8(colonna);
    return {nome, QString::fromUtf8(tabella), QString::fromUtf8(chiave), c, [c](DatabaseAzienda &db, qint32 token) {
                // The two lambdas share this engine, so the save works on the same object that did
                // the load, just as in a real window.
                auto m = std::make_shared<Motore>(db);
                return FinestraAnagrafica{[=] { return m->carica(QStringLiteral("K1"), token).has_value(); },
                                          [=](const QString &v) {
                                              return m->salva(QStringLiteral("K1"), {{c, v}}, token);
                                          }};
            }};
}

} // namespace

// A record a master window loaded, deleted by another workstation before the window saves it:
// the save asks as for a change; No writes nothing, Yes stores it again. A record the window
// never loaded (a new one) is added without a question.
TEST_P(SalvataggiMotori, RecordCancellatoAltroveChiedePrimaDiRiscriverlo)
{
    // One entry per way of saving: cancellato for the engines with the common carica and salva,
    // written out for salvaRiga and salvaArticolo.
    const QList<CasoCancellato> casi{
        cancellato<Agenti>("Agenti", "Anagrafica Agenti", "Codice Agente", "Ragione Sociale"),
        cancellato<AnagraficaClienti>("Clienti", "Anagrafica Clienti", "Codice Cliente", "Ragione Sociale"),
        cancellato<CausaliMagazzino>("CausaliMagazzino", "Causali di Magazzino", "Codice Causale", "Descrizione Causale"),
        {"GruppiMerceologici",
         QStringLiteral("Gruppi Merceologici"),
         QStringLiteral("Codice Gruppo"),
         QStringLiteral("Descrizione"),
         [](DatabaseAzienda &db, qint32 token) {
             auto m = std::make_shared<GruppiMerceologici>(db);
             return FinestraAnagrafica{[=] { return m->carica(QStringLiteral("K1"), token).has_value(); },
                                       [=](const QString &v) {
                                           return m->salvaRiga(QStringLiteral("K1"), v, {}, {}, token);
                                       }};
         }},
        {"Articoli",
         QStringLiteral("Anagrafica Articoli"),
         QStringLiteral("Codice Articolo"),
         QStringLiteral("Descrizione Articolo"),
         [](DatabaseAzienda &db, qint32 token) {
             auto m = std::make_shared<AnagraficaArticoli>(db);
             return FinestraAnagrafica{[=] { return m->carica(QStringLiteral("K1"), token).has_value(); },
                                       [=](const QString &v) {
                                           // The two empty arguments stand where the other test
                                           // passes prices and languages: this item has only a
                                           // description.
                                           return m->salvaArticolo(QStringLiteral("K1"),
                                                                   {{QStringLiteral("Descrizione Articolo"), v}},
                                                                   {},
                                                                   {},
                                                                   token);
                                       }};
         }},
    };
    // A second connection to the same database in this process. Its plain DELETE doesn't pass
    // through the window's engine, so the window can notice it only when it saves.
    DatabaseAzienda altra; // the other workstation
    ASSERT_TRUE(altra.apri(parametri()));
    for (const CasoCancellato &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString conta = QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = 'K1'")
                                  .arg(c.tabella, c.colonnaChiave);
        const QString valore = QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = 'K1'")
                                   .arg(c.colonna, c.tabella, c.colonnaChiave);
        avvisi.azzera();
        // The same window and token serve the whole sequence below, whose steps depend on one
        // another: new record, load, deletion elsewhere, No, Yes, one more save.
        FinestraAnagrafica f = c.apri(db, NuovoTokenFinestra(db));
        // The failed load matters: it leaves the window with no loaded record, which is what makes
        // the next save a plain addition.
        ASSERT_FALSE(f.carica()) << "no record yet";
        ASSERT_EQ(f.salva(QStringLiteral("nuovo")), AnagraficaBase::Esito::Salvato);
        EXPECT_FALSE(avvisi.contiene(DomandaVariato)) << "a new record asks nothing";
        // Loads the row just added, so that from here on the window holds a record it knows to
        // exist.
        ASSERT_TRUE(f.carica());
        ASSERT_TRUE(
            altra.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = 'K1'").arg(c.tabella, c.colonnaChiave)));

        avvisi.rispondi(Avvisi::Risposta::No);
        EXPECT_EQ(f.salva(QStringLiteral("vecchia finestra")), AnagraficaBase::Esito::Rinunciato);
        EXPECT_TRUE(avvisi.contiene(DomandaVariato));
        // Counted in the table itself, so the check doesn't depend on the outcome the engine
        // reported.
        EXPECT_EQ(leggiUno(db, conta), 0) << "No brings nothing back";

        // Clears the question recorded for the No, or the check after the next save would be
        // satisfied by the old one.
        avvisi.azzera();
        avvisi.rispondi(Avvisi::Risposta::Si);
        // The window hasn't been loaded again, so giving up must not have made it forget the
        // deletion: the same question has to come back.
        EXPECT_EQ(f.salva(QStringLiteral("di nuovo")), AnagraficaBase::Esito::Salvato);
        EXPECT_TRUE(avvisi.contiene(DomandaVariato));
        Query q(db);
        ASSERT_TRUE(q.esegui(valore, {}) && q.next());
        // Trimmed because a column may return its text padded with blanks.
        EXPECT_EQ(q.valore(0).toString().trimmed(), QStringLiteral("di nuovo"));

        // Its own record again: the next save asks nothing.
        avvisi.azzera();
        // No load comes between this save and the previous one, so the save answered with Yes must
        // itself have brought the window up to date with the row it wrote.
        EXPECT_EQ(f.salva(QStringLiteral("ancora")), AnagraficaBase::Esito::Salvato);
        EXPECT_FALSE(avvisi.contiene(DomandaVariato));
    }
}

// TEST_P bodies run only when their suite is instantiated, so this line is needed by the
// CORVELLA_CASO tests and by the deletion test alike.
CORVELLA_SU_ENTRAMBI_I_MOTORI(SalvataggiMotori);
