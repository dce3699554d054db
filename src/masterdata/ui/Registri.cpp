/*
 * Maps a registry to what its window needs: table and key columns, code format, acceptance test,
 * lookup and print. Two switches hold the differences, tabella for the storage and cifre for the
 * code's width, and the other functions derive their behaviour from them. regole packs the results
 * into callbacks that a window calls later, so the session's database is looked up at the time of
 * use. A new registry needs a case in tabella and ricerca, and one in cifre if its codes are
 * numeric.
 */
#include "masterdata/ui/Registri.h"

#include "controls/AnagraficaBase.h"
#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/AnagraficaDueLivelli.h"
#include "masterdata/StampaListe.h"

#include <QLineEdit>

namespace Registri {

namespace {

struct Tabella
{
    const char *nome;
    QStringList chiave;
    int indice = -1; // the column the window types
};

Tabella tabella(Registro r)
{
    switch (r) {
    case Gruppi:
        return {"Gruppi cli/for", {QStringLiteral("Codice gruppo")}};
    case Lingue:
        return {"Lingue", {QStringLiteral("Codice")}};
    case Nazioni:
        return {"Nazioni", {QStringLiteral("Codice Nazione")}};
    case Spedizioni:
        // The key has two parts: the code is unique only within its record type.
        return {"Spedizioni", {QStringLiteral("Tipo record"), QStringLiteral("Codice")}};
    case Zone:
        return {"Zone Sottozone", {QStringLiteral("Codice Zona"), QStringLiteral("Codice Sottozona")}, 0};
    case Banche:
        return {"Banche Clienti", {QStringLiteral("Codice banca"), QStringLiteral("Codice Agenzia")}, 0};
    }
    // Reached only by a value outside the cases above; the table then has no name and no key.
    return {};
}

// Width of a numeric code. 0 marks a registry whose codes are free text, which formattaCodice and
// codiceAccettabile treat differently.
int cifre(Registro r)
{
    switch (r) {
    case Gruppi:
        return 6;
    case Spedizioni:
        return 2;
    case Banche:
        return 5;
    case Lingue:
        return 1;
    default:
        return 0;
    }
}

clsRicerca::Db parametri()
{
    return Sessione::corrente().database().parametri();
}

} // namespace

std::unique_ptr<AnagraficaBase> motore(Registro r)
{
    const Tabella t = tabella(r);
    // These two tables hold parent and child rows together, so they get the two-level engine;
    // frmZoneSottozone casts its engine to that type.
    if (r == Zone || r == Banche) {
        auto m = std::make_unique<AnagraficaDueLivelli>(Sessione::corrente().database(),
                                                        QString::fromUtf8(t.nome),
                                                        t.chiave);
        if (r == Banche)
            m->colonnaComune(QStringLiteral("Codice ABI")); // one ABI code for the bank and its agencies
        return m;
    }
    return std::make_unique<AnagraficaBase>(Sessione::corrente().database(),
                                            QString::fromUtf8(t.nome),
                                            t.chiave,
                                            t.indice);
}

QString formattaCodice(Registro r, const QString &testo)
{
    const QString s = testo.trimmed();
    const int n = cifre(r);
    if (n == 0)
        return s.toUpper();
    if (s.isEmpty() || ContieneNonCifre(s))
        return s;
    // For a group, "7" becomes "000007". Justifying does not cut, and right() takes at least the
    // whole text, so a longer code such as "1234567" stays intact instead of losing digits.
    return s.rightJustified(n, QLatin1Char('0')).right(qMax(n, int(s.size())));
}

bool codiceAccettabile(Registro r, const QString &codice)
{
    if (codice.trimmed().isEmpty())
        return false;
    // For numeric registries "000" is refused, and so are letters and numbers too large for the
    // type, since toLongLong gives 0 for them. Free text codes only have to be non-blank.
    return cifre(r) == 0 || codice.toLongLong() != 0;
}

bool verificaCodice(Registro r, const QString &codice)
{
    if (codiceAccettabile(r, codice))
        return true;
    avvisi().beep();
    return false;
}

Ricerca ricerca(Registro r, const QString &tipo)
{
    FunzioneRicerca f;
    switch (r) {
    case Gruppi:
        f = [](clsRicerca &c, const QString &t) { return c.F4GruppiCliFor(t, parametri()); };
        break;
    case Lingue:
        f = [](clsRicerca &c, const QString &t) { return c.F4Lingue(t, parametri()); };
        break;
    case Nazioni:
        f = [](clsRicerca &c, const QString &t) { return c.F4Nazioni(t, parametri()); };
        break;
    case Spedizioni:
        // The record type is captured by value because the lookup runs long after this function
        // has returned; the other registries ignore it.
        f = [tipo](clsRicerca &c, const QString &t) { return c.F4Spedizioni(t, parametri(), tipo); };
        break;
    case Zone:
        f = [](clsRicerca &c, const QString &t) { return c.F4Zone(t, parametri(), QStringLiteral("C")); };
        break;
    case Banche:
        f = [](clsRicerca &c, const QString &t) { return c.F4Banche(t, parametri(), QStringLiteral("C")); };
        break;
    }
    return [f](QLineEdit *campo, std::function<void()> fatto) { ApriRicercaDaCampo(campo, f, fatto); };
}

RegoleRegistro regole(Registro r, std::function<StampaRegistri::Stampa()> stampa)
{
    RegoleRegistro g;
    g.motore = [r] { return motore(r); };
    g.formatta = [r](const QString &t) { return formattaCodice(r, t); };
    g.accettabile = [r](const QString &k) { return codiceAccettabile(r, k); };
    g.cerca = ricerca(r);
    g.richiesti = richiesti(r);
    // Without a print function g.stampa stays unset. When there is one, stampa() is called anew
    // for each print.
    if (stampa)
        g.stampa = [stampa](DatabaseAzienda &db, QWidget *finestra) {
            (void) StampaRegistri::stampa(db, stampa(), finestra);
        };
    return g;
}

FinestraStampa::Zone zoneStampa()
{
    FinestraStampa::Zone z;
    z.descrivi = [](const QString &zona, const QString &sottozona) {
        return StampaListe::descrizioneZona(Sessione::corrente().database(), zona, sottozona);
    };
    z.cerca = [](QLineEdit *campo, std::function<void()> fatto) {
        // Unlike the zone window's own lookup, this one passes no "C" to F4Zone.
        ApriRicercaDaCampo(
            campo, [](clsRicerca &c, const QString &t) { return c.F4Zone(t, parametri()); }, fatto);
    };
    return z;
}

} // namespace Registri
