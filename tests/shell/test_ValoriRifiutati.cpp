/*
 * Attempts a series of saves that must fail and checks that each one reports no success, leaves
 * the row count of its table unchanged and raises a warning that begins with the expected text.
 * Each entry of the table pairs a lambda that tries one save with the table to count and the
 * message to expect, and a single parameterized test walks through them all. The cases share the
 * fixture's database and its warning recorder, which is cleared before each case. A company record
 * inserted at the start is read back at the end, because a row count alone would not reveal an
 * update.
 */
#include "core/RecordCondivisi.h"
#include "core/db/Query.h"
#include "items/AnagraficaArticoli.h"
#include "items/CodiciAggiuntivi.h"
#include "masterdata/Agenti.h"
#include "masterdata/DocumentiCollegati.h"
#include "shell/Azienda.h"
#include "support/DbTest.h"

#include <functional>

// Every window engine's save checks what it writes against the columns: a text wider than its
// column, a text that is not a number in an amount or number column, a NUL character. The
// value is refused with a message that names the column, and nothing is written.

namespace {

struct Caso
{
    const char *nome;
    std::function<bool(DatabaseAzienda &)> salva; // true when the engine reports a save
    const char *tabella;                          // no row of it must be written
    const char *messaggio;                        // how the message begins
};

// At 300 characters it exceeds the 255 allowed for a path, and its first 26 characters are one too
// many for a 25-character code.
const QString Lunga = QString(300, QLatin1Char('x'));

const Caso casi[] = {
    {"AgenteImportoNonNumerico",
     [](DatabaseAzienda &db) {
         // "1e300" is a well-formed floating-point number, so a check that only asked whether the
         // text converts to a double would let it through.
         return Agenti(db).salva(QStringLiteral("A1"),
                                 {{QStringLiteral("Budget 1"), QStringLiteral("1e300")}},
                                 NuovoTokenFinestra(db))
                == AnagraficaBase::Esito::Salvato;
     },
     "Anagrafica Agenti",
     "Importo non valido nel campo \"Budget 1\""},
    {"AgenteImportoConLettere",
     [](DatabaseAzienda &db) {
         // The text starts with digits: a conversion that stopped at the first letter would read
         // 12 and save it.
         return Agenti(db).salva(QStringLiteral("A1"),
                                 {{QStringLiteral("Budget 1"), QStringLiteral("12abc")}},
                                 NuovoTokenFinestra(db))
                == AnagraficaBase::Esito::Salvato;
     },
     "Anagrafica Agenti",
     "Importo non valido nel campo \"Budget 1\""},
    {"AgenteNul",
     [](DatabaseAzienda &db) {
         // The NUL stands between two letters, so the value is three characters long, while code
         // that handled it as a C string would see only "a".
         return Agenti(db).salva(QStringLiteral("A1"),
                                 {{QStringLiteral("Ragione Sociale"),
                                   QStringLiteral("a") + QChar(0) + QStringLiteral("b")}},
                                 NuovoTokenFinestra(db))
                == AnagraficaBase::Esito::Salvato;
     },
     "Anagrafica Agenti",
     "Il campo \"Ragione Sociale\" contiene un carattere non ammesso (NUL): il dato non è stato salvato."},
    {"AziendaTestoLargo",
     [](DatabaseAzienda &db) {
         // Eleven digits against a limit of ten: the smallest excess, so a length check that is
         // off by one fails here.
         return Azienda(db).Salva_Record({{QStringLiteral("Cap"), QStringLiteral("12345678901")}},
                                         NuovoTokenFinestra(db))
                == Azienda::Esito::Salvato;
     },
     "Tabella Azienda",
     "Il campo \"Cap\" ammette al massimo 10 caratteri"},
    {"AziendaNumeroNonNumerico",
     [](DatabaseAzienda &db) {
         return Azienda(db).Salva_Record({{QStringLiteral("Capitale Sociale"), QStringLiteral("1e300")}},
                                         NuovoTokenFinestra(db))
                == Azienda::Esito::Salvato;
     },
     "Tabella Azienda",
     "Valore non valido nel campo \"Capitale Sociale\""},
    {"CodiceAggiuntivoLargo",
     [](DatabaseAzienda &db) {
         return CodiciAggiuntivi(db).salvaLista(QStringLiteral("A1"),
                                                {{1, {}, Lunga.left(26), 0, {}, 0}},
                                                NuovoTokenFinestra(db))
                == AnagraficaBase::Esito::Salvato;
     },
     "Codici Aggiuntivi",
     "Il campo \"Codice Aggiuntivo\" ammette al massimo 25 caratteri"},
    {"PrezzoArticoloNonNumerico",
     [](DatabaseAzienda &db) {
         // The price travels as text, which is how a malformed one can reach the engine at all;
         // the fields not set here keep their defaults.
         AnagraficaArticoli::Prezzo p;
         p.listino = QStringLiteral("01");
         p.prezzo = QStringLiteral("1e300");
         return AnagraficaArticoli(db).salvaArticolo(QStringLiteral("A1"), {}, {p}, {}, NuovoTokenFinestra(db))
                == AnagraficaBase::Esito::Salvato;
     },
     "Prezzi Di Listino",
     "Valore non valido nel campo \"prezzo\""},
    {"DocumentoCollegatoLargo",
     [](DatabaseAzienda &db) {
         return DocumentiCollegati(db).salva(QStringLiteral("Articoli"),
                                             QStringLiteral("A1"),
                                             {Lunga},
                                             NuovoTokenFinestra(db))
                == DocumentiCollegati::Esito::Salvato;
     },
     "Documenti Collegati",
     "Il campo \"Percorso\" ammette al massimo 255 caratteri"},
};

class ValoriRifiutati : public DbTest
{
protected:
    int righe(const char *tabella)
    {
        Query q(db);
        // An SQL parameter cannot stand for a table name, so the name goes into the statement
        // between double quotes. A failed query gives -1, which cannot be mistaken for the 0 of an
        // empty table.
        return q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(tabella)), {}) && q.next()
                   ? q.valore(0).toInt()
                   : -1;
    }
};

TEST_P(ValoriRifiutati, NessunoScrittoreLiSalva)
{
    // The company record exists already: a refused save must leave it as it is.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    // With the table emptied first, this is its only row, so the unfiltered SELECT at the end can
    // only find this one.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Cap\") VALUES ('20100')")));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The message check looks at the start of all the warnings joined together, so one left
        // over from the previous case would come first and hide the new one.
        avvisi.azzera();
        // The count is compared with its own earlier value and not with zero, since the company
        // table already holds a row.
        const int prima = righe(c.tabella);
        EXPECT_FALSE(c.salva(db));
        EXPECT_EQ(righe(c.tabella), prima);
        const QString testi = avvisi.testi().join(QLatin1Char('|'));
        EXPECT_TRUE(testi.startsWith(QString::fromUtf8(c.messaggio))) << testi.toStdString();
    }
    // The two company cases aim at exactly these columns. Had either save updated the record, the
    // count would still be 1, but "Cap" would no longer read 20100 or the capital would no longer
    // read as zero.
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Cap\", \"Capitale Sociale\" FROM \"Tabella Azienda\""), {})
                && q.next());
    EXPECT_EQ(q.valore(0).toString(), QStringLiteral("20100"));
    EXPECT_EQ(q.valore(1).toDouble(), 0.0);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ValoriRifiutati);

} // namespace
