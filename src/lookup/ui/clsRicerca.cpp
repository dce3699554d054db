/*
 * Runs the program's lookups: each F4 method has Ricerche build a definition from the typed text
 * or from a filter window, and Impl::mostra shows it through Show_Form_Lookup, which answers the
 * chosen key or "". Where filters are offered, the result window can answer the text of its filter
 * button instead, and the method then goes round again through its filter window. The archive is
 * shared by the lookups and by the stored settings, which are read and written only between
 * DBConnetti and DBDisconnetti.
 */
#include "lookup/ui/clsRicerca.h"

#include "core/Avvisi.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/Ricerche.h"
#include "lookup/frmFiltriAnagrafiche.h"
#include "lookup/frmFiltriDocVe.h"
#include "lookup/frmFiltriPAUO.h"
#include "lookup/frmFiltroContrattiPeriodici.h"
#include "lookup/frmFiltroMovimenti.h"
#include "lookup/frmFiltroODP.h"
#include "lookup/frmFiltro.h"
#include "lookup/frmFiltroLocalita.h"
#include "lookup/frmLookup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Not a key but the answer that asks for the filter window again. The methods compare against this
// exact text, so it must match what the result window returns.
const QString RiattivaFiltri = QStringLiteral("Riattiva filtri");

// Widths are in twips, 15 to a pixel; with no screen a width of 1024 pixels is assumed, 15360
// twips.
int larghezzaSchermoTwips()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().width() * 15 : 1024 * 15;
}

} // namespace

struct clsRicerca::Impl
{
    ArchivioRicerca archivio;
    // Guards only the stored settings. It is separate from the archive being open: DBDisconnetti
    // lowers it without closing anything, and showing a lookup opens the archive without raising
    // it.
    bool connessa = false; // between DBConnetti and DBDisconnetti

    QString mostra(clsRicerca &r, const Db &db, const DefinizioneRicerca &d)
    {
        // A definition may say that there is nothing to show; the answer is then "", the same as
        // no choice.
        if (d.nessunaFinestra)
            return {};
        // A margin of zero or more makes the window follow the screen: 1920 pixels are 28800
        // twips, and a margin of 600 leaves 28200. A negative margin means the fixed width is
        // used.
        const int larghezza = d.margineSchermo >= 0 ? larghezzaSchermoTwips() - d.margineSchermo : d.larghezza;
        return r.Show_Form_Lookup(db,
                                  d.titolo,
                                  d.istruzione,
                                  d.colonnaCodice,
                                  larghezza,
                                  d.pulsanteFiltri,
                                  d.colonnaSort1,
                                  d.colonnaSort2);
    }
};

clsRicerca::clsRicerca()
    : d(std::make_unique<Impl>())
{}

clsRicerca::~clsRicerca()
{
    DBDisconnetti();
}

// Opens the archive, runs the result window modally and answers its selected key. Callers cannot
// tell a failed opening from no choice, as both answer "".
QString clsRicerca::Show_Form_Lookup(const Db &NomeDatabase,
                                     const QString &TitoloLookup,
                                     const IstruzioneRicerca &SqlStm,
                                     int ColonnaCodice,
                                     int LarghezzaForm,
                                     bool PulsanteFiltri,
                                     int ColonnaSort1,
                                     int ColonnaSort2)
{
    if (!d->archivio.apri(NomeDatabase)) {
        // The error is read from the archive's own connection right after the failure, and the
        // lookup's title tells the user where it happened.
        const ErroreDb &e = d->archivio.database().ultimoErrore();
        erroreNonGestito(e.numero, TitoloLookup, e.descrizione);
        return {};
    }
    frmLookup f(d->archivio, QApplication::activeWindow());
    f.setWindowTitle(TitoloLookup);
    f.impostaIstruzione(SqlStm);
    // Zero or less leaves the window's own default, both for the code column and for the width
    // below.
    if (ColonnaCodice > 0)
        f.setColonnaCodice(ColonnaCodice);
    if (LarghezzaForm > 0)
        f.impostaLarghezza(LarghezzaForm);
    f.mostraFiltri(PulsanteFiltri);
    // Only a marked column among the first two takes part in the opening sort.
    QStringList ordine;
    // Columns come out in the order 1, 2 whichever argument names them: sorts 2 and 1 give "1, 2",
    // while 3 and 0 give an empty order.
    for (int c : {1, 2})
        if (ColonnaSort1 == c || ColonnaSort2 == c)
            ordine << QString::number(c);
    f.EseguiQuery(ordine.join(QStringLiteral(", ")));
    f.exec();
    return f.ChiaveSelezionata();
}

QString clsRicerca::MakeSqlCondizione(const QStringList &arr_Condizioni)
{
    return Ricerche::makeSqlCondizione(arr_Condizioni);
}

double clsRicerca::GetCambio(const QString &, const QVariant &, const QVariant &)
{
    return 0;
}

QString clsRicerca::GetRiferimentoStandard(const QString &Codice, const QString &Default)
{
    // Outside a connection the default is answered without a read, so a caller that forgets
    // DBConnetti sees defaults and no error.
    if (!d->connessa)
        return Default;
    return d->archivio.riferimento(Codice, Default);
}

bool clsRicerca::SetRiferimentoStandard(const QString &Codice, const QString &Valore)
{
    // Without a connection nothing is written and the answer is false.
    return d->connessa && d->archivio.scriviRiferimento(Codice, Valore);
}

bool clsRicerca::DBConnetti(const Db &NomeDB)
{
    // The flag follows the result, so a failed opening also ends an earlier connection and the
    // settings fall back to defaults.
    d->connessa = d->archivio.apri(NomeDB);
    return d->connessa;
}

void clsRicerca::ChiudiArchivio()
{
    // Closes the archive itself, unlike DBDisconnetti. A later lookup can still open it again
    // through Show_Form_Lookup.
    d->connessa = false;
    d->archivio.chiudi();
}

bool clsRicerca::DBDisconnetti()
{
    // Only the flag goes down; the archive stays open, so the next lookup or setting need not wait
    // for a new connection.
    d->connessa = false;
    return true;
}

// This and the short methods that follow share one path: the typed text goes to the matching
// builder in Ricerche and the result goes to mostra. A parameter left without a name is accepted
// for the callers' sake and has no effect.
QString clsRicerca::F4Depositi(const QString &t, const Db &db)
{
    return d->mostra(*this, db, Ricerche::depositi(t));
}
QString clsRicerca::F4Pagamenti(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::pagamenti(t));
}
QString clsRicerca::F4Contropartite(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::contropartite(t));
}
QString clsRicerca::F4GruppiCliFor(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::gruppiCliFor(t));
}
QString clsRicerca::F4Contratti(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::contratti(t));
}
QString clsRicerca::F4Linee(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::linee(t));
}
QString clsRicerca::F4CauMag(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::causaliMagazzino(t));
}
QString clsRicerca::F4CodIva(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::codiciIva(t));
}
QString clsRicerca::F4Listini(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::listini(t));
}
QString clsRicerca::F4Valute(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::valute(t));
}
QString clsRicerca::F4Gruppi(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::gruppi(t));
}
QString clsRicerca::F4Zone(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::zone(t));
}
// Here the kind does count: it is passed to the builder together with the text, as in F4Spedizioni
// and F4Centri.
QString clsRicerca::F4Banche(const QString &t, const Db &db, const QString &tipo)
{
    return d->mostra(*this, db, Ricerche::banche(t, tipo));
}
QString clsRicerca::F4Lavorazioni(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::lavorazioni(t));
}
QString clsRicerca::F4Nazioni(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::nazioni(t));
}
QString clsRicerca::F4Spedizioni(const QString &t, const Db &db, const QString &tipo)
{
    return d->mostra(*this, db, Ricerche::spedizioni(t, tipo));
}
QString clsRicerca::F4Centri(const QString &t, const Db &db, const QString &tipo)
{
    return d->mostra(*this, db, Ricerche::centri(t, tipo));
}
QString clsRicerca::F4NoteAggiuntive(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::noteAggiuntive(t));
}
QString clsRicerca::F4CausaliContabili(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::causaliContabili(t));
}
QString clsRicerca::F4CausaliContabiliColl(const QString &t, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::causaliContabiliColl(t));
}
QString clsRicerca::F4DistinteEffetti(const QString &t, const Db &db)
{
    return d->mostra(*this, db, Ricerche::distinteEffetti(t));
}
// The typed text is ignored, so the same list opens whatever the field holds; F4StruttureCodici
// does likewise.
QString clsRicerca::F4Lingue(const QString &, const Db &db)
{
    return d->mostra(*this, db, Ricerche::lingue());
}
QString clsRicerca::F4StruttureCodici(const QString &, const Db &db)
{
    return d->mostra(*this, db, Ricerche::struttureCodici());
}
QString clsRicerca::F4Lotti(const QString &art, const QString &lotto, const Db &db, const QString &)
{
    return d->mostra(*this, db, Ricerche::lotti(art, lotto));
}

// Gives back two things: the caller's text becomes the dotted form of the account, and the answer
// is the chosen account without dots, so 12.034.5 comes back as "120345".
QString clsRicerca::F4PianoDeiConti(QString &CodiceSottoconto, const Db &db, const QString &)
{
    // Starts as a copy of the typed text, so the caller's string keeps its value if the builder
    // writes nothing. The builder also reads the original while it writes to this one, which is
    // why they are two strings.
    QString dotted = CodiceSottoconto;
    const auto def = Ricerche::pianoDeiConti(CodiceSottoconto, &dotted);
    CodiceSottoconto = dotted;
    return d->mostra(*this, db, def).remove(QLatin1Char('.'));
}

QString clsRicerca::F4Destinazioni(const QString &cod, const Db &db, const QString &tipo, QString &iniziale)
{
    // The letter D asks for destinations and S, in F4Sedi, for seats; F4SediDestinazioni passes
    // neither.
    return d->mostra(*this, db, Ricerche::destinazioni(cod, tipo, iniziale, QStringLiteral("D")));
}

QString clsRicerca::F4Sedi(const QString &cod, const Db &db, const QString &tipo, QString &iniziale)
{
    return d->mostra(*this, db, Ricerche::destinazioni(cod, tipo, iniziale, QStringLiteral("S")));
}

QString clsRicerca::F4SediDestinazioni(const QString &cod, const Db &db, const QString &tipo, const QString &iniziale)
{
    return d->mostra(*this, db, Ricerche::destinazioni(cod, tipo, iniziale, {}));
}

// These two have no filter window: the result window offers no filter tool, so they answer
// a key or "" and never the tool's text.
QString clsRicerca::F4Vettori(const QString &t, const Db &db)
{
    auto def = Ricerche::vettori(t);
    // The definition is a local copy, so switching the button off here does not change what
    // Ricerche builds for others.
    def.pulsanteFiltri = false;
    const QString r = d->mostra(*this, db, def);
    return r == RiattivaFiltri ? QString() : r;
}

QString clsRicerca::F4PAContratti(const QString &t, const Db &db)
{
    auto def = Ricerche::paContratti(t);
    def.pulsanteFiltri = false;
    const QString r = d->mostra(*this, db, def);
    return r == RiattivaFiltri ? QString() : r;
}

QString clsRicerca::F4CliFor(const QString &StringaIn, const Db &db, const QString &TipoArchivio, bool *conFiltri)
{
    // Created once, outside the loop, so the same window object serves each return to the filters.
    frmFiltriAnagrafiche finestra(QApplication::activeWindow());
    bool filtri = conFiltri != nullptr;
    for (;;) {
        FiltriAnagrafiche f;
        if (!filtri) {
            // Without the window the typed text alone is turned into filters.
            f = Ricerche::filtriDaTesto(StringaIn);
        } else {
            finestra.setFiltroIniziale(StringaIn);
            finestra.exec();
            f = finestra.valori();
        }
        const QString r = d->mostra(*this, db, Ricerche::cliFor(f, TipoArchivio));
        // Any answer but the filter button's text ends the loop, including "" when nothing was
        // chosen.
        if (r != RiattivaFiltri)
            return r;
        filtri = true;
        // Tells the caller that the filters were used in this lookup.
        if (conFiltri)
            *conFiltri = true;
    }
}

QString clsRicerca::F4Località(const QString &StringaIn, const Db &db, bool *conFiltri)
{
    frmFiltroLocalita finestra(QApplication::activeWindow());
    // The flag works both ways: a caller that passes it in as true starts from the filter window,
    // and it is set to true when the user asks for the filters. With a null pointer the results
    // come first.
    bool filtri = conFiltri && *conFiltri;
    for (;;) {
        FiltriLocalita f;
        if (!filtri) {
            // The first round filters on the place name only; the other filters keep their
            // defaults.
            f.Localita = StringaIn;
        } else {
            // Each showing starts again from the text of the caller's field.
            finestra.setFiltroIniziale(StringaIn);
            finestra.exec();
            f = finestra.valori();
        }
        const QString r = d->mostra(*this, db, Ricerche::localita(f));
        if (r != RiattivaFiltri)
            return r;
        filtri = true;
        if (conFiltri)
            *conFiltri = true;
    }
}

QString clsRicerca::F4PAUO(const QString &Codice, const Db &db, bool *conFiltri)
{
    frmFiltriPAUO finestra(QApplication::activeWindow());
    bool filtri = conFiltri && *conFiltri;
    // A working copy that lasts across the rounds, so that the caller's text is only the first
    // starting point.
    QString codice = Codice;
    for (;;) {
        FiltriPAUO f;
        if (!filtri) {
            f.Codice = codice;
        } else {
            finestra.setFiltroIniziale(codice);
            finestra.exec();
            f = finestra.valori();
            // The window's code is carried on, unlike in F4Località: if "AB" was changed to "ABC",
            // the next showing starts from "ABC".
            codice = f.Codice;
        }
        const QString r = d->mostra(*this, db, Ricerche::paUO(f));
        if (r != RiattivaFiltri)
            return r;
        filtri = true;
        if (conFiltri)
            *conFiltri = true;
    }
}

// Items open on the filter window first, except when the text begins with %. The window's list,
// stock and obsolete choices are stored as settings after each showing and proposed again at the
// next, even in a later lookup.
QString clsRicerca::F4Articoli(const QString &Codice_Articolo, const Db &db, const QString &)
{
    frmFiltro finestra(*this, db, QApplication::activeWindow());
    FiltriArticoli f;
    QString codice = Codice_Articolo;
    bool subito = false;
    // A leading % means "contains": "%vite" searches for "vite" with no starting code and goes
    // straight to the results. A lone "%" leaves an empty text to search for.
    if (Codice_Articolo.startsWith(QLatin1Char('%'))) {
        f.Contiene = Codice_Articolo.mid(1);
        codice.clear();
        subito = true;
    }
    for (;;) {
        if (!subito) {
            // The text after % does not come from the window, and valori() below replaces the
            // whole set of filters, so it is set aside here and put back afterwards.
            const QString contiene = f.Contiene;
            (void) DBConnetti(db);
            // The settings are read after DBConnetti; without it each would answer its default, an
            // empty price list and 0 for the two options.
            finestra.setCodiceListinoProposto(GetRiferimentoStandard(QStringLiteral("F4Articoli: ListinoProposto")));
            finestra.setFiltroIniziale(codice);
            finestra.impostaOpzioni(
                GetRiferimentoStandard(QStringLiteral("F4Articoli: Mostra giacenza"), QStringLiteral("0")).toInt(),
                GetRiferimentoStandard(QStringLiteral("F4Articoli: Includi obsoleti"), QStringLiteral("0")).toInt());
            // The window is given this same object and may lower the connected flag while it is
            // open, so the archive is connected again before the settings are written; otherwise
            // they would be silently lost.
            finestra.exec();
            (void) DBConnetti(db);
            f = finestra.valori();
            f.Contiene = contiene;
            // The closing code of the range becomes the starting text of the next showing.
            codice = f.CodiceFin;
            (void) SetRiferimentoStandard(QStringLiteral("F4Articoli: ListinoProposto"), f.CodiceListino);
            (void) SetRiferimentoStandard(QStringLiteral("F4Articoli: Mostra giacenza"),
                                          QString::number(f.MostraGiacenza));
            (void) SetRiferimentoStandard(QStringLiteral("F4Articoli: Includi obsoleti"),
                                          QString::number(f.IncludiObsoleti));
            DBDisconnetti();
        }
        // Skipping the window holds for the first round only; coming back from the results must
        // show the filters.
        subito = false;
        (void) DBConnetti(db);
        // Read at each round, so a sort column stored in the meantime applies to the next result
        // window.
        const QString ordinamento = GetRiferimentoStandard(QStringLiteral("F4Articoli: ColonnaOrdinamento"));
        DBDisconnetti();
        const QString r = d->mostra(*this, db, Ricerche::articoli(f, ordinamento));
        if (r != RiattivaFiltri)
            return r;
    }
}

// Bills of materials start from the filter window on each round and, unlike items, store no
// settings.
QString clsRicerca::F4Diba(const QString &StringaIn, const Db &db, const QString &)
{
    frmFiltro finestra(*this, db, QApplication::activeWindow());
    for (;;) {
        // frmFiltro is the items' window too, so its title and the uncoded items' option are set
        // here for this use.
        finestra.setWindowTitle(QStringLiteral("Filtri distinte base"));
        finestra.mostraNonCodificati(true);
        // Each round starts again from the caller's text, not from the code left in the window.
        finestra.setFiltroIniziale(StringaIn);
        finestra.exec();
        const FiltriArticoli f = finestra.valori();
        const QString r = d->mostra(*this, db, Ricerche::diba(f));
        if (r != RiattivaFiltri)
            return r;
    }
}

// The typed text and the kind are ignored: the choice rests on the filter window alone, which
// opens before each result.
QString clsRicerca::F4MovimentiMagazzino(const QString &, const Db &db, const QString &, bool *)
{
    frmFiltroMovimenti finestra(*this, db, QApplication::activeWindow());
    for (;;) {
        // Every showing starts as a window just loaded; Esc keeps the last confirmed values.
        finestra.Init_Combo();
        finestra.exec();
        const QString r = d->mostra(*this, db, Ricerche::movimenti(finestra.valori()));
        if (r != RiattivaFiltri)
            return r;
    }
}

QString clsRicerca::F4ODP(const QString &, const Db &db, const QString &, bool *)
{
    frmFiltroODP finestra(*this, db, QApplication::activeWindow());
    for (;;) {
        // Prepares the window anew before each showing, as in F4MovimentiMagazzino, while the
        // object itself lasts through the loop.
        finestra.Init_Combo();
        finestra.exec();
        const QString r = d->mostra(*this, db, Ricerche::odp(finestra.valori()));
        if (r != RiattivaFiltri)
            return r;
    }
}

// One round without a loop: the filter window opens on the typed text, then its values build the
// results.
QString clsRicerca::F4ContrattiPeriodici(const QString &StringaIn, const Db &db, const QString &)
{
    frmFiltroContrattiPeriodici finestra(QApplication::activeWindow());
    finestra.setFiltroIniziale(StringaIn);
    finestra.exec();
    return d->mostra(*this, db, Ricerche::contrattiPeriodici(finestra.valori()));
}

QString clsRicerca::Descrizione(const Db &db,
                                const QString &Tabella,
                                const QString &ColonnaCodice,
                                const QString &ColonnaDescrizione,
                                const QString &Codice)
{
    // A blank code is answered without opening the archive. A failed opening gives "" without a
    // message, unlike Show_Form_Lookup, so a field can ask for a description without raising an
    // alert.
    if (Codice.trimmed().isEmpty() || !d->archivio.apri(db))
        return {};
    return d->archivio.descrizione(Tabella, ColonnaCodice, ColonnaDescrizione, Codice);
}

DocumentoScelto clsRicerca::F4DocVe(const QString &, const Db &db, const QString &TipoArchivio)
{
    frmFiltriDocVe finestra(*this, db, QApplication::activeWindow());
    // The title depends on the kind of document, which does not change during the loop, so it is
    // set once.
    finestra.setWindowTitle(Ricerche::titoloFiltriDocumenti(TipoArchivio));
    for (;;) {
        // Every showing starts as a window just loaded; the values kept are those of the last
        // confirmation (none: every header of the kind).
        finestra.Init_Combo();
        finestra.exec();
        const QString r = d->mostra(*this, db, Ricerche::documenti(finestra.valori(), TipoArchivio));
        // Only the filter button's text goes round again. Any other answer, "" included, is turned
        // by daKeyDoc into the document returned, so callers get a structure and not the raw key.
        if (r != RiattivaFiltri)
            return DocumentoScelto::daKeyDoc(r);
    }
}
