/*
 * Runs the production order and periodic contract lookups first as plain statements, then through
 * their windows. The fixture writes three orders and three contracts; the filter tests turn a
 * filter structure into a DefinizioneRicerca and read one of its columns back through an
 * ArchivioRicerca and a ModelloRicerca. The window test goes through clsRicerca instead,
 * registering a handler before each window opens, since the call that opens it returns only once a
 * row has been chosen. The orders go in unsorted, so a sorted list can only come from the
 * statement.
 */
#include "core/Sessione.h"
#include "support/LettereEtichette.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/clsRicerca.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace ricerca_odp_contratti {

// Finds a widget by object name at any depth below the window. The result is null when no child
// has both that name and that type, so the names used here must match those in the windows.
template<typename T>
T *campo(QWidget *f, const char *nome)
{
    return f->findChild<T *>(QString::fromLatin1(nome));
}

QStringList colonnaElencata(QWidget *w, int colonna)
{
    QStringList r;
    QAbstractItemModel *m = w->findChild<QTableView *>(QStringLiteral("vsGriglia"))->model();
    // The model loads its rows a page at a time and rowCount covers only those loaded, so the rest
    // is fetched before reading.
    while (m->canFetchMore({}))
        m->fetchMore({});
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, colonna).data().toString();
    return r;
}

void invioSullaGriglia(QWidget *w)
{
    QTest::keyClick(w->findChild<QTableView *>(QStringLiteral("vsGriglia")), Qt::Key_Return);
}

class RicercaODPContratti : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base only leaves the base's own function, so it is
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto ordine = [this](double numero, QDate data, const char *commessa, const char *padre) {
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("ODP Testate"),
                                      {{QStringLiteral("Numero ODP"), numero},
                                       {QStringLiteral("Data ODP"), data},
                                       {QStringLiteral("Commessa"), QString::fromUtf8(commessa)},
                                       {QStringLiteral("Codice padre"), QString::fromUtf8(padre)}}));
        };
        // Taken as patterns, "C_1" and "C%1" would each match all three jobs; only an equality
        // gives one order for each text.
        ordine(30, {2026, 5, 1}, "C_1", "TAVOLO");
        ordine(10, {2026, 3, 1}, "C%1", "SEDIA");
        ordine(20, {2026, 4, 1}, "CX1", "TAVOLO");
        const auto contratto = [this](const char *codice, const char *cliente, const char *nome, int disdetto) {
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Contratti periodici"),
                                      {{QStringLiteral("Codice contratto"), QString::fromUtf8(codice)},
                                       {QStringLiteral("Codice Cliente"), QString::fromUtf8(cliente)},
                                       {QStringLiteral("Ragione Sociale"), QString::fromUtf8(nome)},
                                       {QStringLiteral("Disdetto"), disdetto}}));
        };
        // MAN_1 and MANX1 differ only where an underscore would act as a wildcard. Customer 000100
        // has two contracts under one name, so the code has to settle their order.
        contratto("MAN_1", "000200", "Bianchi", 0);
        contratto("MANX1", "000100", "Rossi 100%", 1);
        contratto("ASS", "000100", "Rossi 100%", 0);
    }

    void TearDown() override
    {
        OggettoRicerca().ChiudiArchivio();
        DbTest::TearDown();
    }

    QStringList colonna(const DefinizioneRicerca &d, int c)
    {
        ArchivioRicerca archivio;
        // EXPECT rather than ASSERT, because an ASSERT can only return from a void function.
        EXPECT_TRUE(archivio.apri(parametri()));
        ModelloRicerca m(archivio);
        EXPECT_TRUE(m.esegui(d.istruzione, QString())) << archivio.database().ultimoErrore().descrizione.toStdString();
        while (m.canFetchMore({}))
            m.fetchMore({});
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.testo(i, c);
        return r;
    }
};

// Number and date compare by their list, job and parent item are equal to; a "_" or "%" in
// the job is a plain character.
TEST_P(RicercaODPContratti, FiltriDegliOrdini)
{
    const auto con = [](auto &&imposta) {
        FiltriODP f;
        imposta(f);
        return f;
    };
    const struct
    {
        const char *caso;
        FiltriODP filtri;
        QStringList attesi;
    } casi[] = {
        {"nessun filtro", {}, {"10", "20", "30"}},
        {"numero maggiore",
         con([](auto &f) {
             // With 2 the comparison is strict: 10 itself is left out, 20 and 30 stay.
             f.FlagNumeroDocumento = 2;
             f.NumeroDocumento = QStringLiteral("10");
         }),
         {"20", "30"}},
        {"numero con la lista a Tutti",
         con([](auto &f) { f.NumeroDocumento = QStringLiteral("10"); }),
         {"10", "20", "30"}},
        {"data minore",
         con([](auto &f) {
             // The text is read as day, month, year. The limit is 1 April, so order 20 of that
             // very day is left out and order 10 of 1 March stays; read as 4 January it would
             // leave no order at all.
             f.FlagDataDocumento = 3;
             f.DataDocumento = QStringLiteral("01/04/2026");
         }),
         {"10"}},
        {"commessa con il trattino basso", con([](auto &f) { f.Commessa = QStringLiteral("C_1"); }), {"30"}},
        {"commessa con la percentuale", con([](auto &f) { f.Commessa = QStringLiteral("C%1"); }), {"10"}},
        {"articolo padre", con([](auto &f) { f.CodiceArticolo = QStringLiteral("TAVOLO"); }), {"20", "30"}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(colonna(Ricerche::odp(c.filtri), 0), c.attesi) << c.caso;
}

// Contains-searches on the field given, ordered by it (then by code); "%" and "_" match
// themselves; the key is the code padded to ten, then the customer.
TEST_P(RicercaODPContratti, FiltriDeiContratti)
{
    const struct
    {
        const char *caso;
        FiltriContrattiPeriodici filtri;
        QStringList chiavi;
    } casi[] = {
        {"nessun filtro", {}, {"ASS       000100", "MAN_1     000200", "MANX1     000100"}},
        {"codice con il trattino basso", {QStringLiteral("N_"), {}, {}}, {"MAN_1     000200"}},
        {"cliente, per cliente", {{}, QStringLiteral("0001"), {}}, {"ASS       000100", "MANX1     000100"}},
        {"nome con la percentuale", {{}, {}, QStringLiteral("0%")}, {"ASS       000100", "MANX1     000100"}},
        {"percentuale sola", {{}, {}, QStringLiteral("%")}, {"ASS       000100", "MANX1     000100"}},
        {"apostrofo", {QStringLiteral("' OR 1=1 --"), {}, {}}, {}},
    };
    for (const auto &c : casi) {
        const DefinizioneRicerca d = Ricerche::contrattiPeriodici(c.filtri);
        // colonnaCodice counts the columns from one, colonna counts them from zero.
        EXPECT_EQ(colonna(d, d.colonnaCodice - 1), c.chiavi) << c.caso;
    }
    // In code order the contracts are ASS, MAN_1 and MANX1, and only the last was written with
    // Disdetto at 1.
    const DefinizioneRicerca d = Ricerche::contrattiPeriodici({});
    EXPECT_EQ(colonna(d, 3), (QStringList{"No", "No", "Si"}));
}

// Through the windows with keys: a number greater than, Enter, the chosen order; the contract
// window opens on the code given, typing a name empties it, OK lists that customer's contracts.
TEST_P(RicercaODPContratti, FinestreConITasti)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmFiltroODP"), [](QWidget *f) {
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{}); // each Alt letter leads to its own field
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Filtri ordini di produzione"));
        auto *numero = campo<QLineEdit>(f, "txtNumeroDocumento");
        EXPECT_FALSE(numero->isEnabled());
        auto *lista = campo<QComboBox>(f, "cmbNumeroDocumento");
        lista->setFocus();
        // The number field is disabled until the list leaves its first choice; two steps down
        // enable it and move the focus there.
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Down);
        EXPECT_TRUE(numero->hasFocus());
        QTest::keyClicks(numero, QStringLiteral("2a5"));
        EXPECT_EQ(numero->text(), QStringLiteral("25"));
        // The next handler is registered before the Return key is sent, because that key opens the
        // list and does not come back until the list is closed.
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricerca O.D.P."));
            EXPECT_EQ(colonnaElencata(w, 0), QStringList{QStringLiteral("30")});
            invioSullaGriglia(w);
        });
        QTest::keyClick(numero, Qt::Key_Return);
    });
    EXPECT_EQ(r.F4ODP(QString(), parametri()), QStringLiteral("30"));

    quandoAppare(QStringLiteral("frmFiltroContrattiPeriodici"), [](QWidget *f) {
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{}); // each Alt letter leads to its own field
        auto *codice = campo<QLineEdit>(f, "txtCodiceContratto");
        EXPECT_EQ(codice->text(), QStringLiteral("MAN"));
        auto *nome = campo<QLineEdit>(f, "txtRagioneSociale");
        nome->setFocus();
        // Lower-case "bian" still has to find "Bianchi", whose one contract is then the row that
        // Return takes.
        QTest::keyClicks(nome, QStringLiteral("bian"));
        EXPECT_EQ(codice->text(), QString());
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricerca contratti periodici"));
            invioSullaGriglia(w);
        });
        QTest::mouseClick(campo<QPushButton>(f, "cmdOk"), Qt::LeftButton);
    });
    EXPECT_EQ(r.F4ContrattiPeriodici(QStringLiteral("MAN"), parametri()), QStringLiteral("MAN_1     000200"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercaODPContratti);

} // namespace ricerca_odp_contratti
