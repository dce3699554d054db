/*
 * Checks how an item is saved, read back, overwritten and deleted together with its prices and
 * language rows. Most tests save item A1 through salvaA1 and then read the tables directly, so
 * what is stored is checked apart from what the classes report. A token stands for an open window:
 * loading or saving with it marks the rows as held by that window, and a save that finds another
 * mark asks the user first. The answer is therefore queued in avvisi before the save.
 */
#include "SupportoArticoli.h"

#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "items/AnagraficaArticoli.h"
#include "items/PrezziArticolo.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using Prezzo = AnagraficaArticoli::Prezzo;
using Lingua = AnagraficaArticoli::Lingua;

class Articoli : public ArticoliDbTest
{
protected:
    // The VAT code, group and subgroup are among those ArticoliDbTest inserts, so the item refers
    // to existing rows.
    QVariantMap campi(const QString &descrizione = QStringLiteral("Vite 4x20"))
    {
        return {{QStringLiteral("Descrizione Articolo"), descrizione},
                {QStringLiteral("Unità di Misura"), QStringLiteral("NR")},
                {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                {QStringLiteral("Codice Gruppo"), QStringLiteral("01")},
                {QStringLiteral("Codice Sottogruppo"), QStringLiteral("A")}};
    }
    // Fills only the second of the nine languages; the others stay empty but are still passed on.
    // Index 1 here is the row stored with Progressivo 2.
    static QList<Lingua> lingue(const QString &inglese)
    {
        QList<Lingua> l(AnagraficaArticoli::NumeroLingue);
        l[1] = {inglese, QStringLiteral("second line")};
        return l;
    }
    // Item A1 saved as the item window saves it: its fields, price rows and languages at once.
    AnagraficaBase::Esito salvaA1(AnagraficaArticoli &a,
                                  const QList<Prezzo> &prezzi,
                                  const QString &inglese,
                                  qint32 token,
                                  const QString &descrizione = QStringLiteral("Vite 4x20"))
    {
        return a.salvaArticolo(QStringLiteral("A1"), campi(descrizione), prezzi, lingue(inglese), token);
    }
    // One price row of list 01.
    static QList<Prezzo> listino01(const char *prezzo) { return {{"01", "", "", "", prezzo, "", ""}}; }
    // Rows of A1 in a table.
    int righeA1(const QString &tabella) { return righe(tabella, QStringLiteral("\"Codice Articolo\" = 'A1'")); }
    // Takes the first row without naming a code, so it fits only tests where A1 is the one item in
    // the table.
    QString descrizioneSalvata()
    {
        return valore(QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\"")).toString();
    }
    // The user was told another window changed the record.
    bool avvisatoVariato()
    {
        return avvisi.testi()
            .join(QLatin1Char('|'))
            .contains(QStringLiteral("Il record è stato variato da un altro utente/istanza."));
    }
    QString prezzo(const QString &articolo, const QString &listino)
    {
        return valore(QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ? AND "
                                     "\"Numero Listino\" = ?"),
                      {articolo, listino})
            .toString();
    }
};

TEST_P(Articoli, SalvaArticoloPrezziELingueInsieme)
{
    AnagraficaArticoli a(db);
    const qint32 t = NuovoTokenFinestra(db);
    const QList<Prezzo> prezzi = {
        {"01", "Ingrosso", "", "", "12,50", "10,00", "0,00"},
        {"05", "Estero", "09", "Dollaro", "3,125", "0,00", "0,00"},
        // Rows with no list, or list 0, are not prices.
        {"", "", "", "", "9,00", "", ""},
        {"00", "", "", "", "9,00", "", ""},
        // A list held twice is written once, with its last row.
        {"01", "Ingrosso", "", "", "13,00", "5,00", "2,00"},
    };
    ASSERT_EQ(salvaA1(a, prezzi, QStringLiteral("Screw"), t), AnagraficaBase::Esito::Salvato);

    EXPECT_EQ(righeA1(QStringLiteral("Anagrafica Articoli")), 1);
    // Of the five rows passed in, the one with no list and the one with list 00 are dropped, and
    // the two for list 01 become one. That leaves 01 at 13.00 and 05 at 3.125.
    EXPECT_EQ(righeA1(QStringLiteral("Prezzi Di Listino")), 2);
    EXPECT_DOUBLE_EQ(prezzo(QStringLiteral("A1"), QStringLiteral("01")).toDouble(), 13.0);
    EXPECT_DOUBLE_EQ(prezzo(QStringLiteral("A1"), QStringLiteral("05")).toDouble(), 3.125);
    // The price rows carry the item's group, subgroup and description.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Codice Gruppo\" || '/' || \"Codice Sottogruppo\" || '/' || \"Descrizione "
                                    "Articolo\" FROM \"Prezzi Di Listino\" WHERE \"Numero Listino\" = '05'"))
                  .toString(),
              QStringLiteral("01/A/Vite 4x20"));
    // Always nine language rows, empty ones included.
    EXPECT_EQ(righeA1(QStringLiteral("Descrizioni Lingua Articoli")), 9);
    // Progressivo counts from 1 and the list from 0, so index 1 is read back as 2.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Descrizione1\" FROM \"Descrizioni Lingua Articoli\" WHERE \"Codice "
                                    "Articolo\" = 'A1' AND \"Progressivo\" = 2"))
                  .toString(),
              QStringLiteral("Screw"));
    // The save also records the code as the last item saved.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Ultimo articolo salvato")), QStringLiteral("A1"));

    // Read back as the window shows them: each price with its list's currency decimals.
    const auto letti = a.prezzi(QStringLiteral("A1"));
    // Stops here on a wrong count, because the at calls below need both rows.
    ASSERT_EQ(letti.size(), 2);
    // List 01 has no currency of its own and shows two decimals. List 05 uses currency 09, which
    // has three, so its price keeps 3,125.
    EXPECT_EQ(letti.at(0).prezzo, QStringLiteral("13,00"));
    EXPECT_EQ(letti.at(0).sconto2, QStringLiteral("2,00"));
    EXPECT_EQ(letti.at(1).valuta, QStringLiteral("09"));
    EXPECT_EQ(letti.at(1).descrizioneValuta, QStringLiteral("Dollaro"));
    EXPECT_EQ(letti.at(1).prezzo, QStringLiteral("3,125"));
    EXPECT_EQ(a.lingue(QStringLiteral("A1")).at(1).descrizione2, QStringLiteral("second line"));
}

// A second save replaces the item's rows and does not merge them: a row missing from the new grid
// is deleted, even if the window did not write it.
TEST_P(Articoli, RisalvataggioRiscriveTutteLeRigheDellArticolo)
{
    AnagraficaArticoli a(db);
    const qint32 t = NuovoTokenFinestra(db);
    ASSERT_EQ(salvaA1(a,
                      {{"01", "", "", "", "1,00", "", ""}, {"02", "", "", "", "2,00", "", ""}},
                      QStringLiteral("x"),
                      t),
              AnagraficaBase::Esito::Salvato);
    // Rows beyond a gap in the numbering, and rows of lists since removed, are the item's too.
    eseguiOk(QStringLiteral("INSERT INTO \"Descrizioni Lingua Articoli\" (\"Codice Articolo\", \"Progressivo\", "
                            "\"Descrizione1\") VALUES ('A1', 12, 'orfana')"));
    // Written straight to the table, for a list number that SetUp does not create.
    eseguiOk(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\") "
                            "VALUES ('A1', '07', 7)"));
    eseguiOk(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\") "
                            "VALUES ('B2', '01', 5)"));
    // The window holds them once it has loaded them.
    ASSERT_EQ(a.prezzi(QStringLiteral("A1"), t).size(), 3);

    // Lists 01, 02 and 07 go in and only 02 is passed, so one row must remain. The language rows
    // return to nine, with number 12 gone.
    ASSERT_EQ(salvaA1(a, {{"02", "", "", "", "4,00", "", ""}}, QStringLiteral("y"), t), AnagraficaBase::Esito::Salvato);
    EXPECT_EQ(righeA1(QStringLiteral("Prezzi Di Listino")), 1);
    EXPECT_DOUBLE_EQ(prezzo(QStringLiteral("A1"), QStringLiteral("02")).toDouble(), 4.0);
    EXPECT_EQ(righeA1(QStringLiteral("Descrizioni Lingua Articoli")), 9);
    // Another item's rows are untouched.
    EXPECT_DOUBLE_EQ(prezzo(QStringLiteral("B2"), QStringLiteral("01")).toDouble(), 5.0);
    // An empty grid leaves the item with no prices.
    ASSERT_EQ(salvaA1(a, {}, QStringLiteral("y"), t), AnagraficaBase::Esito::Salvato);
    EXPECT_EQ(righeA1(QStringLiteral("Prezzi Di Listino")), 0);
}

// Another window stamped the item since: the user is asked before anything is written, and a
// "No" leaves the item, its prices and its languages as they were.
TEST_P(Articoli, SovrascritturaRifiutataNonToccaNulla)
{
    AnagraficaArticoli a(db);
    const qint32 mia = NuovoTokenFinestra(db);
    const qint32 altra = NuovoTokenFinestra(db);
    ASSERT_EQ(salvaA1(a, listino01("1,00"), QStringLiteral("old"), mia), AnagraficaBase::Esito::Salvato);
    // Loading with the other token is enough to take the item over; the other window saves nothing
    // in this test.
    ASSERT_TRUE(a.carica(QStringLiteral("A1"), altra));

    avvisi.rispondi(Avvisi::Risposta::No);
    // The save passes no prices and a new description, so anything written in spite of the refusal
    // would show as a missing price row or a changed text.
    EXPECT_EQ(salvaA1(a, {}, QStringLiteral("new"), mia, QStringLiteral("Nuova")), AnagraficaBase::Esito::Rinunciato);
    EXPECT_TRUE(avvisatoVariato());
    EXPECT_EQ(descrizioneSalvata(), QStringLiteral("Vite 4x20"));
    EXPECT_EQ(righeA1(QStringLiteral("Prezzi Di Listino")), 1);
    EXPECT_EQ(valore(QStringLiteral(
                         "SELECT \"Descrizione1\" FROM \"Descrizioni Lingua Articoli\" WHERE \"Progressivo\" = 2"))
                  .toString(),
              QStringLiteral("old"));

    // "Yes" overwrites, asked once.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(salvaA1(a, {}, QStringLiteral("new"), mia, QStringLiteral("Nuova")), AnagraficaBase::Esito::Salvato);
    // Item, prices and languages are written by one save, and a single question covers them all.
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(descrizioneSalvata(), QStringLiteral("Nuova"));
    EXPECT_EQ(righeA1(QStringLiteral("Prezzi Di Listino")), 0);
}

// Two workstations on one item: the other one saves its prices, from the item window or from
// the item's prices window, after this window loaded them. This window's save is then asked
// about, and "No" keeps the other's price.
TEST_P(Articoli, PrezziSalvatiDaUnAltraPostazioneNonSiPerdono)
{
    AnagraficaArticoli a(db);
    const qint32 mia = NuovoTokenFinestra(db);
    ASSERT_EQ(salvaA1(a, listino01("1,00"), QStringLiteral("x"), mia), AnagraficaBase::Esito::Salvato);
    // A second connection to the same database plays the other workstation.
    DatabaseAzienda b;
    ASSERT_TRUE(b.apri(parametri()));
    for (const bool finestraPrezzi : {false, true}) {
        SCOPED_TRACE(finestraPrezzi ? "prices window" : "item window");
        avvisi.azzera();
        // Each pass starts by loading both the item and its prices with this window's token,
        // because the pass before left them marked by the other one.
        ASSERT_TRUE(a.carica(QStringLiteral("A1"), mia));
        ASSERT_EQ(a.prezzi(QStringLiteral("A1"), mia).size(), 1);

        const qint32 altra = NuovoTokenFinestra(b);
        // The prices window works on the price rows without loading the item through
        // AnagraficaArticoli, so this window's save must notice changes made that way too.
        if (finestraPrezzi) {
            PrezziArticolo p(b);
            auto righe = p.carica(QStringLiteral("A1"), altra);
            ASSERT_TRUE(righe && righe->size() == 1);
            (*righe)[0].prezzo = Valuta::daDouble(7);
            ASSERT_EQ(p.salva(QStringLiteral("A1"), QStringLiteral("Vite 4x20"), *righe, altra),
                      PrezziArticolo::Esito::Salvato);
        } else {
            AnagraficaArticoli o(b);
            ASSERT_TRUE(o.carica(QStringLiteral("A1"), altra));
            ASSERT_EQ(o.prezzi(QStringLiteral("A1"), altra).size(), 1);
            ASSERT_EQ(salvaA1(o, listino01("7,00"), QStringLiteral("x"), altra), AnagraficaBase::Esito::Salvato);
        }
        ASSERT_DOUBLE_EQ(prezzo(QStringLiteral("A1"), QStringLiteral("01")).toDouble(), 7.0);

        // This window now tries to store 2,00 over the other's 7,00. After the refusal the 7 must
        // still be there.
        avvisi.rispondi(Avvisi::Risposta::No);
        EXPECT_EQ(salvaA1(a, listino01("2,00"), QStringLiteral("x"), mia), AnagraficaBase::Esito::Rinunciato);
        EXPECT_TRUE(avvisatoVariato());
        EXPECT_DOUBLE_EQ(prezzo(QStringLiteral("A1"), QStringLiteral("01")).toDouble(), 7.0);
    }
}

// Another workstation's write of the item's prices is still open when the prices window saves
// without a question: the save waits for it and then finds the rows changed. "No" keeps the
// other's price; "Yes" overwrites it, asked once; a save with nothing changed asks nothing.
TEST_P(Articoli, PrezziScrittiDuranteIlSalvataggioNonSiPerdono)
{
    AnagraficaArticoli a(db);
    const qint32 mia = NuovoTokenFinestra(db);
    ASSERT_EQ(salvaA1(a, listino01("1,00"), QStringLiteral("x"), mia), AnagraficaBase::Esito::Salvato);
    PrezziArticolo p(db);
    auto righe = p.carica(QStringLiteral("A1"), mia);
    ASSERT_TRUE(righe && righe->size() == 1);
    (*righe)[0].prezzo = Valuta::daDouble(2);

    // Carries the result of the update from the thread to the test, which waits for it before
    // saving. This fixes the order: update first, then the save, then the commit.
    std::promise<bool> pronta;
    auto scritta = pronta.get_future();
    // Written by the thread and read only after join, so it needs no lock.
    bool confermata = false;
    // The thread has a connection of its own, so its transaction is separate from the one the save
    // uses. It reports failures through the flags and leaves the checks to the main thread.
    std::thread altra([&] {
        DatabaseAzienda b;
        if (!b.apri(parametri())) {
            // The promise must be fulfilled on this way out as well, or the get below would wait
            // forever.
            pronta.set_value(false);
            return;
        }
        TransazioneAzienda tr(b);
        Query q(b);
        // Besides the price, the update changes hWnd and ClientName, the marks of the window
        // holding the row. That is how the waiting save can tell the row is no longer its own.
        const bool ok = tr.valida()
                        && q.esegui(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"prezzo\" = 7, \"hWnd\" = -7, "
                                                   "\"ClientName\" = 'ALTRA' WHERE \"Codice Articolo\" = 'A1'"),
                                    {});
        // Signalled before the commit, so the save starts while the change is still pending.
        pronta.set_value(ok);
        // Held open while the save below reaches its write.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        confermata = ok && tr.commit();
    });
    const bool inCorso = scritta.get();
    avvisi.rispondi(Avvisi::Risposta::No);
    // If the update did not succeed there is nothing to wait for, so the save is skipped and the
    // test fails at the check below.
    const auto esito = inCorso ? p.salva(QStringLiteral("A1"), QStringLiteral("Vite 4x20"), *righe, mia)
                               : PrezziArticolo::Esito::Errore;
    // The join comes before the first ASSERT, because an early return with the thread still
    // joinable would end the whole program.
    altra.join();
    ASSERT_TRUE(inCorso && confermata);
    EXPECT_EQ(esito, PrezziArticolo::Esito::Rinunciato);
    // One notice only, although the change came to light in the middle of the save.
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisatoVariato());
    EXPECT_DOUBLE_EQ(prezzo(QStringLiteral("A1"), QStringLiteral("01")).toDouble(), 7.0);

    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The rows still hold the price of 2 set at the start, so accepting replaces the other's 7
    // with 2.
    EXPECT_EQ(p.salva(QStringLiteral("A1"), QStringLiteral("Vite 4x20"), *righe, mia), PrezziArticolo::Esito::Salvato);
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_DOUBLE_EQ(prezzo(QStringLiteral("A1"), QStringLiteral("01")).toDouble(), 2.0);

    avvisi.azzera();
    // Loading again marks the rows with this window's token, so the next save finds them unchanged
    // and goes through without a question.
    righe = p.carica(QStringLiteral("A1"), mia);
    ASSERT_TRUE(righe && righe->size() == 1);
    (*righe)[0].prezzo = Valuta::daDouble(3);
    EXPECT_EQ(p.salva(QStringLiteral("A1"), QStringLiteral("Vite 4x20"), *righe, mia), PrezziArticolo::Esito::Salvato);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_DOUBLE_EQ(prezzo(QStringLiteral("A1"), QStringLiteral("01")).toDouble(), 3.0);
}

// A failure after the item row was written undoes the whole save.
TEST_P(Articoli, ErroreNelleRigheAnnullaTuttoIlSalvataggio)
{
    AnagraficaArticoli a(db);
    const qint32 t = NuovoTokenFinestra(db);
    ASSERT_EQ(salvaA1(a, listino01("1,00"), QStringLiteral("x"), t), AnagraficaBase::Esito::Salvato);
    // Without this table the language rows cannot be written, which makes the save fail partway.
    eseguiOk(QStringLiteral("DROP TABLE \"Descrizioni Lingua Articoli\""));
    // The description is new and the price grid empty, so both checks below would fail if any part
    // of the save were kept.
    EXPECT_EQ(salvaA1(a, {}, QStringLiteral("y"), t, QStringLiteral("Cambiata")), AnagraficaBase::Esito::Errore);
    EXPECT_TRUE(avvisi.testi().join(QLatin1Char('|')).contains(QStringLiteral("Errore non gestito.")));
    EXPECT_EQ(descrizioneSalvata(), QStringLiteral("Vite 4x20"));
    EXPECT_EQ(righeA1(QStringLiteral("Prezzi Di Listino")), 1);
}

// Deleting an item removes its prices and additional codes along with it, while its nine language
// rows stay in the table.
TEST_P(Articoli, CancellazioneTogliePrezziECodiciMaNonLeLingue)
{
    AnagraficaArticoli a(db);
    const qint32 t = NuovoTokenFinestra(db);
    ASSERT_EQ(salvaA1(a, listino01("1,00"), QStringLiteral("x"), t), AnagraficaBase::Esito::Salvato);
    // The codes become 8000, 8001 and 8005. A deletion that walked the numbers up to the first
    // missing one would leave row 5 behind.
    for (int rigo : {0, 1, 5}) // a gap in the row numbers
        eseguiOk(QStringLiteral(
                     "INSERT INTO \"Codici Aggiuntivi\" (\"Codice Articolo\", \"Numero rigo\", \"Tipo Codice\", "
                     "\"Codice Aggiuntivo\") VALUES ('A1', ?, 1, ?)"),
                 {rigo, QStringLiteral("800%1").arg(rigo)});
    ASSERT_TRUE(a.elimina(QStringLiteral("A1")));
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Articoli")), 0);
    EXPECT_EQ(righeA1(QStringLiteral("Prezzi Di Listino")), 0);
    EXPECT_EQ(righeA1(QStringLiteral("Codici Aggiuntivi")), 0);
    EXPECT_EQ(righeA1(QStringLiteral("Descrizioni Lingua Articoli")), 9);
}

TEST_P(Articoli, DescrizioniDeiCodiciCollegati)
{
    AnagraficaArticoli a(db);
    EXPECT_EQ(a.descrizioneGruppo(QStringLiteral("01")), QStringLiteral("Ferramenta"));
    EXPECT_EQ(a.descrizioneSottogruppo(QStringLiteral("01"), QStringLiteral("A")), QStringLiteral("Viti"));
    // An empty subgroup is the group's own row.
    EXPECT_EQ(a.descrizioneSottogruppo(QStringLiteral("01"), QString()), QStringLiteral("Ferramenta"));
    // An unknown code gives no value at all, which a caller can tell apart from an existing code
    // with an empty description.
    EXPECT_FALSE(a.descrizioneGruppo(QStringLiteral("02")));
    EXPECT_EQ(a.descrizioneLinea(QStringLiteral("LUX")), QStringLiteral("Linea lusso"));
    EXPECT_FALSE(a.descrizioneLinea(QStringLiteral("XX")));
    // The VAT lookup returns a pair: the description first, then the rate as a number.
    const auto iva = a.codiceIva(QStringLiteral("010"));
    ASSERT_TRUE(iva);
    EXPECT_EQ(iva->first, QStringLiteral("IVA 10%"));
    EXPECT_DOUBLE_EQ(iva->second, 10.0);
    const auto l = a.listino(QStringLiteral("05"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->valuta, QStringLiteral("09"));
    EXPECT_FALSE(a.listino(QStringLiteral("03")));
}

// These are static functions that work on text alone, so a plain TEST without fixture or database
// is enough.
TEST(CodiciArticolo, CaratteriVietati)
{
    EXPECT_TRUE(AnagraficaArticoli::caratteriValidi(QStringLiteral("AB-12")));
    EXPECT_FALSE(AnagraficaArticoli::caratteriValidi(QStringLiteral("AB'12")));
    EXPECT_FALSE(AnagraficaArticoli::caratteriValidi(QStringLiteral("AB%")));
    // Formatting a code trims the spaces around it and makes it upper case.
    EXPECT_EQ(AnagraficaArticoli::formattaCodice(QStringLiteral("  ab1 ")), QStringLiteral("AB1"));
}

// Supplies the parameters for the TEST_P tests above; CodiciArticolo is a plain TEST and runs
// without it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Articoli);

} // namespace
