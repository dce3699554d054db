/*
 * Explodes bills of materials into flat rows and values those rows from the leaves up to the bill.
 * esplodi walks the tree with an explicit stack and valorizza fills in the amounts; the public
 * calls combine them in memory or through the explosion table, where rows are told apart by
 * workstation, run id and bill number. Bills, item values and sheet costs are remembered in
 * m_contesto, which a call renews to read afresh or keeps to share one reading. Work through the
 * table goes clear, explode, value, read, and the object must outlive the reading because its
 * destructor deletes the run's rows.
 */
#include "production/clsDistinteBasi.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "production/EsecuzioniDistinte.h"
#include "rules/MemoriaDistinte.h"
#include "production/ValoriUnitari.h"
#include "rules/DistinteBase.h"

#include <algorithm>
#include <numeric>

namespace {

// A row at this level whose component has a bill of its own cannot open it.
constexpr int MassimoLivello = 10001;
const QString Esplosione = QStringLiteral("Esplosione distinte basi");

// An empty optional becomes a Null that still carries the type of T, so the column receives a Null
// text or number and not an invalid variant.
template<class T>
QVariant opzionale(const std::optional<T> &v)
{
    return v ? QVariant::fromValue(*v) : QVariant(QMetaType::fromType<T>());
}

// The counterpart of opzionale: Null comes back as an empty optional, so rows that are read,
// valued and written again keep their Nulls.
std::optional<QString> testoOpzionale(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

std::optional<double> numeroOpzionale(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// clsDistinteBasi::scrivi gives its values in this same order and nothing but the position pairs
// them: "Livello" is seventh here and the level is seventh there. A new column needs its value at
// the matching place.
const QStringList &colonneEsplosione()
{
    static const QStringList c{QStringLiteral("ClientName"),
                               QStringLiteral("IDEsecuzione"),
                               QStringLiteral("Inizio esecuzione"),
                               QStringLiteral("IDDistinta"),
                               QStringLiteral("DistintaPadre"),
                               QStringLiteral("ProgressivoEsplosione"),
                               QStringLiteral("Livello"),
                               QStringLiteral("Stringa livello"),
                               QStringLiteral("Codice distinta"),
                               QStringLiteral("Codice componente"),
                               QStringLiteral("Unità di Misura"),
                               QStringLiteral("Tipo componente"),
                               QStringLiteral("Quantità"),
                               QStringLiteral("Percentuale ricarico"),
                               QStringLiteral("Tipo valorizzazione"),
                               QStringLiteral("Tipo scarico"),
                               QStringLiteral("Sfrido"),
                               QStringLiteral("Valore"),
                               QStringLiteral("ValoreComponenti"),
                               QStringLiteral("ValoreLavorazioni")};
    return c;
}

// Used wherever two codes are compared in memory, such as the cycle check and the sets of codes
// already met. Blanks around a code therefore do not make it a different one.
QString chiaveCodice(const QString &codice)
{
    return MemoriaDistinte::chiave(codice.trimmed());
}

} // namespace

// What one top-level call reads once: the bills, the unit values, the sheets' costs and the
// semi-finished items valued from their own bills.
struct clsDistinteBasi::Contesto
{
    explicit Contesto(DatabaseAzienda &db)
        : distinte(db)
        , valori(db)
    {}
    MemoriaDistinte distinte;
    ValoriUnitari valori;
    // Keyed by the sheet code exactly as the bill holds it, not by chiaveCodice. PreparaLettura
    // fills it and CostoSchedaDistinta looks in it with that same text.
    QHash<QString, double> costiSchede;
    QHash<QString, double> semilavorati;
    // Empty until the setting has been read without an error. A failed read leaves it empty, so
    // the next call asks again and does not work with a wrong "no".
    std::optional<bool> sommaComponenti;
};

// The run id and the start time go into the rows this object writes. The id stays the same for the
// object's whole life, so several explosions by one object belong to one run and differ by
// idDistinta.
clsDistinteBasi::clsDistinteBasi(DatabaseAzienda &db)
    : m_db(db)
    , m_esecuzione(EsecuzioniDistinte::nuovoId())
    , m_inizio(EsecuzioniDistinte::adesso())
    , m_contesto(std::make_unique<Contesto>(db))
{}

// Removes the run's rows for the workstations that scrivi recorded. A destructor has no outcome to
// return, so a failure only leaves a warning in the log.
clsDistinteBasi::~clsDistinteBasi()
{
    for (const auto &postazione : std::as_const(m_postazioni))
        if (!EsecuzioniDistinte::rimuovi(m_db, Esplosione, postazione, m_esecuzione))
            qWarning("Esplosione distinte basi: righe dell'elaborazione non rimosse");
}

// Forgets what was read, so that the following calls see the database as it is now. Pointers and
// references into the old context die here: esplodi and valorizza hold such references while they
// run, so nothing they call may come through this method.
void clsDistinteBasi::nuovoContesto()
{
    m_contesto = std::make_unique<Contesto>(m_db);
}

// Takes the connection's latest error, so call it right after the statement that failed, before
// another one can change that error.
EsitoDistinte clsDistinteBasi::erroreDb(const QString &contesto) const
{
    return EsitoDistinte::fallito(contesto + QStringLiteral(": ") + m_db.ultimoErrore().descrizione);
}

std::optional<QString> clsDistinteBasi::PercorsoCiclo(DatabaseAzienda &db,
                                                      const QString &distinta,
                                                      const QString &componente)
{
    return PercorsoCiclo(db, distinta, QStringList{componente});
}

std::optional<QString> clsDistinteBasi::PercorsoCiclo(DatabaseAzienda &db,
                                                      const QString &distinta,
                                                      const QStringList &componenti)
{
    // These checks are static and have no context, so they read the bills into a memory of their
    // own and see the current state of the database.
    MemoriaDistinte memoria(db);
    return CercaCiclo(memoria, distinta, componenti);
}

bool clsDistinteBasi::BloccaDistinte(DatabaseAzienda &db)
{
    return BloccaDistinteBasi(db);
}

QString clsDistinteBasi::MessaggioCiclo(const QString &percorso)
{
    return QStringLiteral("Impossibile inserire il componente: la sua distinta contiene la distinta stessa (%1).")
        .arg(percorso);
}

// ---- Explosion

EsitoDistinte clsDistinteBasi::AzzeraEsplosioneDistinteBasi(const QString &clientName)
{
    if (!EsecuzioniDistinte::azzera(m_db, Esplosione, clientName, m_esecuzione))
        return erroreDb(QStringLiteral("Esplosione distinte basi"));
    return {};
}

EsitoDistinte clsDistinteBasi::esplodi(const QString &codice,
                                       double quantita,
                                       const QString &argTV,
                                       const QString &argTS,
                                       qint32 idDistinta,
                                       bool riepilogata,
                                       bool applicaRicarichi,
                                       QList<RigaEsplosa> &righe)
{
    const QString radice = codice.trimmed();
    auto &c = *m_contesto;
    // The whole tree is loaded before the walk, so a database error is caught here; in the loop a
    // null from distinta() is taken to mean that the component has no bill. Item data is needed
    // only for the root's unit of measure, since the other rows take theirs from the bill.
    if (!c.distinte.caricaChiusura({radice}) || !c.valori.carica({radice}))
        return erroreDb(QStringLiteral("Lettura delle distinte basi"));

    // Numbering restarts with each bill and the bill's own row gets 1. GetValorePadre relies on
    // that number to find the total.
    qint32 contatore = 0;
    QHash<QString, qsizetype> riepilogo; // summarised rows: bill, component and kind
    // Rows already in the list belong to bills exploded earlier. On a failure or a cancel the list
    // is cut back to this length, which leaves them as they were.
    const qsizetype prima = righe.size();
    const auto scrivi = [&](const QString &distinta,
                            const QString &componente,
                            double q,
                            const QString &tipo,
                            int livello,
                            const std::optional<QString> &tv,
                            const std::optional<QString> &ts,
                            const std::optional<QString> &sfrido,
                            double ricarico,
                            const QString &unita) {
        // In a summarised explosion, repeated rows with the same bill, component and type are
        // merged: 2 of X and later 3 of X give one row with 5, in the place of the first. The
        // stored index counts from the start of righe, so it holds when other bills come before.
        // The zero characters keep "AB" with "C" apart from "A" with "BC".
        if (riepilogata) {
            const QString k = chiaveCodice(distinta) + QChar(0) + chiaveCodice(componente) + QChar(0) + tipo;
            if (const auto i = riepilogo.constFind(k); i != riepilogo.cend()) {
                righe[i.value()].quantita += q;
                return;
            }
            riepilogo.insert(k, righe.size());
        }
        RigaEsplosa r;
        r.idDistinta = idDistinta;
        r.distintaPadre = radice;
        r.progressivo = ++contatore;
        r.codiceDistinta = distinta;
        r.componente = componente;
        r.tipoComponente = tipo;
        r.quantita = q;
        // A summarised row can stand for several levels and kinds, so these fields stay unset.
        // Having no level, such a row is passed over by valorizza and stored with a Null level
        // string.
        if (!riepilogata) {
            r.livello = livello;
            // Level 2 and component AB1 give "..AB1"; the bill itself, at level 0, has no dot.
            r.stringaLivello = (QString(livello, QLatin1Char('.')) + componente).left(255);
            r.unitaMisura = unita;
            r.ricarico = ricarico;
            r.tipoValorizzazione = tv;
            r.tipoScarico = ts;
            r.sfrido = sfrido;
        }
        righe.append(std::move(r));
    };

    const DistintaLetta *d = c.distinte.distinta(radice);
    const ValoriUnitari::Articolo *articolo = c.valori.articolo(radice);
    // A fresh list takes the bill's own rows without growing; a list already holding other
    // bills grows as lists do.
    if (d && prima == 0)
        righe.reserve(d->righe.size() + 1);
    // The bill's own row, type "P" at level 0, carries the whole quantity asked for and the global
    // markup. It is written even when the item has no bill, so such an item gives an explosion of
    // one row and not an error.
    scrivi(radice,
           radice,
           quantita,
           QStringLiteral("P"),
           0,
           QString(QLatin1String("")),
           QString(QLatin1String("")),
           QStringLiteral("N"),
           applicaRicarichi && d ? d->ricaricoGlobale : 0,
           articolo ? articolo->unitaMisura : QString());
    if (!d)
        return {};

    const auto fallisci = [&](const QString &motivo) {
        righe.resize(prima);
        return EsitoDistinte::fallito(motivo);
    };
    const auto troppeRighe = [&](const DistintaLetta *x, const QStringList &percorso) {
        return fallisci(QStringLiteral("La distinta %1 ha più di %2 righe (%3).")
                            .arg(x->codice)
                            .arg(MemoriaDistinte::MassimoRighe)
                            .arg(percorso.join(QStringLiteral(" > "))));
    };
    // A bill beyond the row limit is refused as a whole, because an explosion of part of its rows
    // would give a wrong value. The root is tested here, an inner bill just before it is opened.
    if (d->oltreLimite)
        return troppeRighe(d, {d->codice});

    // An explicit stack of the bills open above the row being read: no recursion, however deep.
    struct Aperta
    {
        const DistintaLetta *distinta;
        // Where to go on in this bill once an inner one has been finished.
        qsizetype prossima;
        // The quantity of this bill needed in all, by which the quantities of its rows are
        // multiplied.
        double moltiplicatore;
        int livello;
    };
    // pila, aperte and posizione describe the same open bills and must grow and shrink together:
    // element n of aperte names bill n of the stack, and posizione gives n back from the code's
    // key. The root is element 0 and its rows are at level 1.
    QList<Aperta> pila{{d, 0, quantita, 1}};
    QStringList aperte{d->codice};
    QHash<QString, qsizetype> posizione{{chiaveCodice(d->codice), 0}};
    while (!pila.isEmpty()) {
        Aperta &a = pila.last();
        // A finished bill leaves all three structures. Removing its key lets the same
        // semi-finished item appear again in another branch: only a bill still open above the
        // current row makes a cycle.
        if (a.prossima >= a.distinta->righe.size()) {
            posizione.remove(chiaveCodice(aperte.takeLast()));
            pila.removeLast();
            continue;
        }
        // The index moves on before the row is handled, because the paths below leave through
        // continue or open an inner bill. Otherwise the walk would come back to the same row and
        // not end.
        const RigaDistintaLetta &r = a.distinta->righe.at(a.prossima++);
        // Quantities multiply down the tree: for 2 of the bill, a row with 3 of B gives 6, and a
        // row with 4 of C inside B gives 24.
        const double q = r.quantita * a.moltiplicatore;
        const int livello = a.livello;
        const QString &contenitore = a.distinta->codice;
        // A kind passed by the caller replaces the row's own at every level; without one each row
        // keeps what the bill says, which may be no kind at all.
        const std::optional<QString> tv = argTV.isEmpty() ? r.tipoValorizzazione : std::optional<QString>(argTV);
        const std::optional<QString> ts = argTS.isEmpty() ? r.tipoScarico : std::optional<QString>(argTS);
        const double ricarico = applicaRicarichi ? r.ricarico : 0;
        const DistintaLetta *propria = c.distinte.distinta(r.componente);
        // An "N" row is written but not opened. It still gets type "S" when the component has a
        // bill, and valorizza recognises that pair as a semi-finished item to be valued in one
        // piece. Its markup is the one on the bill row, while an opened item takes the global
        // markup of its own bill.
        if (ts.value_or(QString()) == QLatin1String("N")) {
            scrivi(contenitore,
                   r.componente,
                   q,
                   propria ? QStringLiteral("S") : QStringLiteral("C"),
                   livello,
                   tv,
                   ts,
                   r.sfrido,
                   ricarico,
                   r.unitaMisura);
            continue;
        }
        if (!propria) {
            scrivi(contenitore, r.componente, q, QStringLiteral("C"), livello, tv, ts, r.sfrido, ricarico, r.unitaMisura);
            continue;
        }
        // Written before its bill is opened, so that it comes ahead of its components; the
        // valuation depends on this order. If one of the checks below fails, the row goes away
        // with the others.
        scrivi(contenitore,
               r.componente,
               q,
               QStringLiteral("S"),
               livello,
               tv,
               ts,
               r.sfrido,
               applicaRicarichi ? propria->ricaricoGlobale : 0,
               r.unitaMisura);
        const QString k = chiaveCodice(propria->codice);
        // With A, B and C open at positions 0, 1 and 2, a row B inside C finds position 1, and the
        // message shows "B > C > B": only the loop, without the way down to it. This test also
        // guarantees that the walk ends.
        if (const auto i = posizione.constFind(k); i != posizione.cend())
            return fallisci(QStringLiteral("Ciclo nelle distinte basi: %1.")
                                .arg((aperte.mid(i.value()) << r.componente.trimmed()).join(QStringLiteral(" > "))));
        // Reached only by a component with a bill to open; a leaf at the same level has already
        // been written and passed. The message shows the full path from the root.
        if (livello >= MassimoLivello)
            return fallisci(QStringLiteral("Superato il livello massimo di %1 nelle distinte basi (%2).")
                                .arg(MassimoLivello)
                                .arg((aperte << r.componente.trimmed()).join(QStringLiteral(" > "))));
        if (propria->oltreLimite)
            return troppeRighe(propria, aperte + QStringList{r.componente.trimmed()});
        // Progress is reported, and a cancel noticed, only when a bill is about to be opened while
        // this explosion's row count is an exact multiple of 20000, so small bills usually run
        // through without a call. A cancel removes the rows written so far.
        if ((righe.size() - prima) % 20000 == 0 && !avanza(QStringLiteral("Esplosione distinta: ") + radice)) {
            righe.resize(prima);
            return EsitoDistinte::annullato();
        }
        // The size of aperte before the append is the position the new bill is about to take, so
        // this line must come before the next one.
        posizione.insert(k, aperte.size());
        aperte << propria->codice;
        // The append can move the stack's memory, so the reference a must not be used after it;
        // the next turn of the loop takes a new one. The row's total quantity becomes the
        // multiplier of the inner bill.
        pila.append({propria, 0, q, livello + 1});
    }
    return {};
}

// Adds the rows under this run in one transaction and does not remove what is there. Writing the
// same bill number twice needs a removal in between, or its rows would be doubled.
EsitoDistinte clsDistinteBasi::scrivi(const QString &clientName, const QList<RigaEsplosa> &righe)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return erroreDb(QStringLiteral("Esplosione distinte basi"));
    // Recorded before the first insertion, so the destructor cleans up for this workstation
    // whatever happens afterwards.
    m_postazioni.insert(clientName);
    InserimentoRighe ins(m_db, Esplosione, colonneEsplosione());
    for (const auto &r : righe)
        if (!ins.aggiungi({clientName,
                           m_esecuzione,
                           m_inizio,
                           r.idDistinta,
                           r.distintaPadre,
                           r.progressivo,
                           opzionale(r.livello),
                           r.livello ? QVariant(r.stringaLivello) : QVariant(QMetaType::fromType<QString>()),
                           r.codiceDistinta,
                           r.componente,
                           opzionale(r.unitaMisura),
                           r.tipoComponente,
                           r.quantita,
                           opzionale(r.ricarico),
                           opzionale(r.tipoValorizzazione),
                           opzionale(r.tipoScarico),
                           opzionale(r.sfrido),
                           opzionale(r.valore),
                           opzionale(r.valoreComponenti),
                           opzionale(r.valoreLavorazioni)}))
            return erroreDb(QStringLiteral("Esplosione distinte basi"));
    // The insertion is closed before the commit, so a failure reported by concludi stops the
    // commit.
    if (!ins.concludi() || !tr.commit())
        return erroreDb(QStringLiteral("Esplosione distinte basi"));
    return {};
}

// Adds to righe the rows of one bill in this object's own run, in explosion order; rows of other
// runs are not seen. The numbers passed to valore() follow the columns of the SELECT and must
// change with them. Finding no rows is a success that adds nothing.
EsitoDistinte clsDistinteBasi::leggi(const QString &clientName, qint32 idDistinta, QList<RigaEsplosa> &righe)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"IDDistinta\", \"DistintaPadre\", \"ProgressivoEsplosione\", \"Livello\", "
                      "\"Stringa livello\", \"Codice distinta\", \"Codice componente\", \"Unità di Misura\", "
                      "\"Tipo componente\", \"Quantità\", \"Percentuale ricarico\", \"Tipo valorizzazione\", "
                      "\"Tipo scarico\", \"Sfrido\", \"Valore\", \"ValoreComponenti\", \"ValoreLavorazioni\" "
                      "FROM \"Esplosione distinte basi\" WHERE \"ClientName\" = ? AND \"IDEsecuzione\" = ? "
                      "AND \"IDDistinta\" = ? ORDER BY \"ProgressivoEsplosione\""),
                  {clientName, m_esecuzione, idDistinta}))
        return erroreDb(QStringLiteral("Lettura dell'esplosione"));
    while (q.next()) {
        RigaEsplosa r;
        r.idDistinta = qint32(q.valore(0).toLongLong());
        r.distintaPadre = q.valore(1).toString();
        r.progressivo = qint32(q.valore(2).toLongLong());
        // A Null level has to stay unset: as a 0 it would make a summarised row look like the
        // bill's own row.
        if (!q.valore(3).isNull())
            r.livello = int(q.valore(3).toLongLong());
        r.stringaLivello = q.valore(4).toString();
        r.codiceDistinta = q.valore(5).toString();
        r.componente = q.valore(6).toString();
        r.unitaMisura = testoOpzionale(q.valore(7));
        r.tipoComponente = q.valore(8).toString();
        r.quantita = q.valore(9).toDouble();
        r.ricarico = numeroOpzionale(q.valore(10));
        r.tipoValorizzazione = testoOpzionale(q.valore(11));
        r.tipoScarico = testoOpzionale(q.valore(12));
        r.sfrido = testoOpzionale(q.valore(13));
        r.valore = numeroOpzionale(q.valore(14));
        r.valoreComponenti = numeroOpzionale(q.valore(15));
        r.valoreLavorazioni = numeroOpzionale(q.valore(16));
        righe.append(r);
    }
    return {};
}

// Meant for cleaning up after a failure: its own failure is only logged, so the first error
// remains the one the caller reports.
void clsDistinteBasi::rimuoviRighe(const QString &clientName, std::optional<qint32> idDistinta)
{
    if (!EsecuzioniDistinte::rimuovi(m_db, Esplosione, clientName, m_esecuzione, idDistinta))
        qWarning("Esplosione distinte basi: righe non rimosse");
}

EsitoDistinte clsDistinteBasi::EsplosioneDistinta(const QString &clientName,
                                                  const QString &codiceDistinta,
                                                  double quantita,
                                                  const QString &argTV,
                                                  const QString &argTS,
                                                  qint32 idDistinta,
                                                  bool riepilogata,
                                                  bool applicaRicarichi)
{
    // A fresh context makes the written explosion follow the bills as they are now. The rows are
    // complete in memory before scrivi is called, so a cycle or a cancel leaves the table
    // untouched.
    nuovoContesto();
    QList<RigaEsplosa> righe;
    if (const auto e = esplodi(codiceDistinta, quantita, argTV, argTS, idDistinta, riepilogata, applicaRicarichi, righe);
        !e.fatto())
        return e;
    return scrivi(clientName, righe);
}

RisultatoDistinte<QList<RigaEsplosa>> clsDistinteBasi::EsplosioneInMemoria(const QString &codiceDistinta,
                                                                           double quantita,
                                                                           const QString &argTV,
                                                                           const QString &argTS,
                                                                           qint32 idDistinta,
                                                                           bool riepilogata,
                                                                           bool applicaRicarichi,
                                                                           bool stessaLettura)
{
    // With stessaLettura the bills and values read before are used again, such as those loaded by
    // PreparaLettura; changes made to the database since then are not noticed. Without it the call
    // starts from a new reading.
    if (!stessaLettura || !m_contesto)
        nuovoContesto();
    RisultatoDistinte<QList<RigaEsplosa>> r;
    r.esito = esplodi(codiceDistinta, quantita, argTV, argTS, idDistinta, riepilogata, applicaRicarichi, r.valore);
    if (!r.fatto())
        r.valore.clear();
    return r;
}

RisultatoDistinte<QList<RigaEsplosa>> clsDistinteBasi::EsplosioneValorizzataInMemoria(const QString &codiceDistinta,
                                                                                      double quantita,
                                                                                      const QString &argTV,
                                                                                      const QString &argTS,
                                                                                      qint32 idDistinta,
                                                                                      bool includiValoreSemilavorati,
                                                                                      bool usaCostoStandardSeUCA0,
                                                                                      bool includiLavorazioni,
                                                                                      bool applicaRicarichi,
                                                                                      bool stessaLettura)
{
    // Always a detailed explosion (riepilogata is false), because the valuation needs the levels
    // that summarised rows lack.
    auto r = EsplosioneInMemoria(codiceDistinta,
                                 quantita,
                                 argTV,
                                 argTS,
                                 idDistinta,
                                 false,
                                 applicaRicarichi,
                                 stessaLettura);
    if (!r.fatto())
        return r;
    auto &c = *m_contesto;
    // The setting is read once per context. The function returns a plain bool, so a failure shows
    // only in the connection's error; that is cleared first, or an old error would be taken for a
    // new one.
    if (!c.sommaComponenti) {
        m_db.azzeraErrore();
        const bool somma = IsValorizzaSommaComponenti(m_db);
        if (!m_db.ultimoErrore().presente())
            c.sommaComponenti = somma;
    }
    r.esito = !c.sommaComponenti ? erroreDb(QStringLiteral("Valorizzazione distinte basi"))
                                 : valorizza(r.valore,
                                             includiValoreSemilavorati,
                                             usaCostoStandardSeUCA0,
                                             includiLavorazioni,
                                             applicaRicarichi,
                                             *c.sommaComponenti);
    // If the valuation stops halfway, some rows have amounts and others do not; the list is
    // emptied so that nobody uses such a mix.
    if (!r.fatto())
        r.valore.clear();
    return r;
}

namespace {

// Whatever is not one of the four letters counts as a price-list number: "3" gives true, " U "
// gives false because blanks are trimmed. The answer decides whether prices have to be loaded.
bool tipoListino(const QString &tipo)
{
    const QString k = tipo.trimmed();
    return k != QLatin1String("S") && k != QLatin1String("U") && k != QLatin1String("M") && k != QLatin1String("F");
}

} // namespace

// Reads in advance what the bills given and all their components will need, so that many in-memory
// explosions with stessaLettura can share one reading. The context is renewed here, so the later
// calls must ask for the same reading or this work is thrown away.
EsitoDistinte clsDistinteBasi::PreparaLettura(const QStringList &codici, const QString &argTV)
{
    nuovoContesto();
    auto &c = *m_contesto;
    if (!c.distinte.caricaChiusura(codici))
        return erroreDb(QStringLiteral("Lettura delle distinte basi"));
    // Every code of the closure, each once, and whether a price list values any of its rows.
    QStringList tutti, schede;
    QSet<QString> visti;
    // When the caller imposes a kind, that kind alone decides whether prices are needed and the
    // rows' own kinds are not looked at. Otherwise one row valued by a price list is enough.
    bool listini = !argTV.isEmpty() && tipoListino(argTV);
    QStringList livello = codici;
    // Goes through the tree one level at a time. A code already met is skipped, so a component
    // shared by many bills is handled once and the loop ends even if the bills contain a cycle.
    while (!livello.isEmpty()) {
        QStringList prossimo;
        for (const auto &codice : std::as_const(livello)) {
            const QString k = chiaveCodice(codice);
            if (visti.contains(k))
                continue;
            visti.insert(k);
            tutti << codice.trimmed();
            const DistintaLetta *d = c.distinte.distinta(codice);
            if (!d)
                continue;
            schede << d->scheda;
            for (const auto &r : d->righe) {
                // A row without a kind counts as "S", as in the valuation, and so asks for no
                // prices.
                listini = listini
                          || (argTV.isEmpty() && tipoListino(r.tipoValorizzazione.value_or(QStringLiteral("S"))));
                prossimo << r.componente;
            }
        }
        livello = prossimo;
    }
    if (!c.valori.carica(tutti, listini))
        return erroreDb(QStringLiteral("Valorizzazione distinte basi"));
    schede.removeDuplicates();
    // Cleared so that one test after both reads can catch an error from either of them; the
    // setting's function has no failure value of its own.
    m_db.azzeraErrore();
    const auto costi = GetCostiSchedeLavorazione(m_db, schede);
    c.sommaComponenti = IsValorizzaSommaComponenti(m_db);
    if (!costi || m_db.ultimoErrore().presente()) {
        // The value just stored may come from a failed read, so it is dropped and not kept for
        // later calls.
        c.sommaComponenti.reset();
        return erroreDb(QStringLiteral("Valorizzazione distinte basi"));
    }
    // Stores a cost for each sheet asked for, so CostoSchedaDistinta finds these in memory and
    // sends no statement.
    for (const auto &scheda : std::as_const(schede))
        c.costiSchede.insert(scheda, costi->value(scheda));
    return {};
}

namespace {

// One statement's first value over the run's rows of an explosion.
std::optional<QVariant> valoreEsplosione(DatabaseAzienda &db,
                                         const QString &espressione,
                                         const QString &condizione,
                                         const QVariantList &valori)
{
    // The first three values must be workstation, run id and bill number, followed by those of the
    // extra condition. An empty optional means a database error, while an invalid variant means
    // that no row matched; the callers turn the latter into 0.
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Esplosione distinte basi\" WHERE \"ClientName\" = ? AND "
                                 "\"IDEsecuzione\" = ? AND \"IDDistinta\" = ?%2")
                      .arg(espressione, condizione),
                  valori))
        return std::nullopt;
    return q.next() ? q.valore(0) : QVariant();
}

} // namespace

RisultatoDistinte<bool> clsDistinteBasi::EsisteComponenteDibaEsplosa(const QString &clientName,
                                                                     const QString &componente,
                                                                     qint32 idDistinta)
{
    // The component is looked for anywhere in the exploded bill, at any level, and the bill's own
    // row counts too because its component is the bill itself.
    const auto v = valoreEsplosione(m_db,
                                    QStringLiteral("COUNT(*)"),
                                    QStringLiteral(" AND \"Codice componente\" = ?"),
                                    {clientName, m_esecuzione, idDistinta, componente.trimmed()});
    if (!v)
        return {erroreDb(QStringLiteral("Lettura dell'esplosione"))};
    return {{}, v->toLongLong() > 0};
}

RisultatoDistinte<double> clsDistinteBasi::GetTotaleQuantitaComponenteDibaEsplosa(const QString &clientName,
                                                                                  const QString &componente,
                                                                                  qint32 idDistinta)
{
    // Adds the exploded quantities, which are already multiplied down the tree: 6 in one branch
    // and 24 in another give 30. With no matching row the sum is Null and the result is 0.
    const auto v = valoreEsplosione(m_db,
                                    QStringLiteral("SUM(\"Quantità\")"),
                                    QStringLiteral(" AND \"Codice componente\" = ?"),
                                    {clientName, m_esecuzione, idDistinta, componente.trimmed()});
    if (!v)
        return {erroreDb(QStringLiteral("Lettura dell'esplosione"))};
    return {{}, v->toDouble()};
}

RisultatoDistinte<int> clsDistinteBasi::GetMaxLivelloDistinta(const QString &clientName, qint32 idDistinta)
{
    // The bill's own row is at level 0, so an item without components gives 0. Summarised rows,
    // which have no level, and a run without rows give 0 as well.
    const auto v = valoreEsplosione(m_db,
                                    QStringLiteral("MAX(\"Livello\")"),
                                    {},
                                    {clientName, m_esecuzione, idDistinta});
    if (!v)
        return {erroreDb(QStringLiteral("Lettura dell'esplosione"))};
    return {{}, int(v->toLongLong())};
}

RisultatoDistinte<double> clsDistinteBasi::GetPercentualeRicaricoDistinta(const QString &codiceDistinta)
{
    const auto r = RicercaChiave::leggi(m_db,
                                        QStringLiteral("Distinte basi"),
                                        {codiceDistinta.trimmed(), 1},
                                        {QStringLiteral("Percentuale ricarico globale")});
    // No row and no error means that there is no such bill, which is answered with a markup of 0;
    // only a reported error makes the call fail.
    if (!r && m_db.ultimoErrore().presente())
        return {erroreDb(QStringLiteral("Lettura della distinta"))};
    return {{}, r ? r->N(0) : 0};
}

RisultatoDistinte<QList<RigaEsplosa>> clsDistinteBasi::RigheEsplosione(const QString &clientName, qint32 idDistinta)
{
    RisultatoDistinte<QList<RigaEsplosa>> r;
    r.esito = leggi(clientName, idDistinta, r.valore);
    return r;
}

// ---- Valuation

EsitoDistinte clsDistinteBasi::valorizza(QList<RigaEsplosa> &righe,
                                         bool includiValoreSemilavorati,
                                         bool usaCostoStandardSeUCA0,
                                         bool includiLavorazioni,
                                         bool applicaRicarichi,
                                         bool valorizzaSommaComponenti)
{
    // Values the rows in place, working in memory after one round of loading. It must get the rows
    // of a single bill, because the totals are built from the order of the rows and each bill
    // restarts its numbering. It relies on the context of the caller and does not renew it.
    auto &c = *m_contesto;
    // Everything the passes look up, read first in a few statements.
    QStringList codici, distinte, daSommare;
    bool listini = false;
    int massimo = -1;
    for (const auto &r : std::as_const(righe)) {
        codici << r.componente;
        if (r.tipoComponente != QLatin1String("C"))
            distinte << r.componente;
        // Semi-finished rows marked "N" have no components in this list. When the setting asks for
        // the sum of components, their whole trees are loaded so that valoreSemilavorato can
        // explode them.
        if (valorizzaSommaComponenti && r.tipoComponente != QLatin1String("C")
            && r.tipoScarico.value_or(QString()) == QLatin1String("N"))
            daSommare << r.componente;
        const QString k = r.tipoValorizzazione.value_or(QStringLiteral("S")).trimmed();
        listini = listini
                  || (k != QLatin1String("S") && k != QLatin1String("U") && k != QLatin1String("M")
                      && k != QLatin1String("F"));
        // Rows without a level do not count; if no row has one, massimo stays at -1 and the passes
        // below do nothing.
        if (r.livello)
            massimo = std::max(massimo, *r.livello);
    }
    // A semi-finished item valued from its own bill is explored to its leaves: all of its tree
    // is read here, whatever of it an explosion or a check read before.
    if (!c.valori.carica(codici, listini) || !c.distinte.carica(distinte) || !c.distinte.caricaChiusura(daSommare))
        return erroreDb(QStringLiteral("Valorizzazione distinte basi"));

    // No deposit or lot is passed, so an average cost is taken over all of them.
    const auto unitario = [&](const QString &codice, const QString &tipo) {
        return c.valori.valore(codice, tipo, usaCostoStandardSeUCA0);
    };
    // Turns the outcome into an optional, so that the loop treats a failed sheet cost like a
    // failed unit value.
    const auto costoScheda = [&](const QString &codice) -> std::optional<double> {
        const auto v = CostoSchedaDistinta(codice);
        return v.fatto() ? std::optional<double>(v.valore) : std::nullopt;
    };

    // The passes go up the levels in reverse writing order, so the rows of level L come right
    // before the row of level L - 1 that holds them.
    std::vector<qsizetype> ordine(righe.size());
    std::iota(ordine.begin(), ordine.end(), 0);
    // Highest progressive number first; the position in the list settles equal numbers, so the
    // order does not depend on how the sort treats ties.
    std::sort(ordine.begin(), ordine.end(), [&](qsizetype a, qsizetype b) {
        return righe[a].progressivo != righe[b].progressivo ? righe[a].progressivo > righe[b].progressivo : a > b;
    });
    // The total of the rows of the current level met since the last row one level up. If B holds C
    // worth 10 and D worth 5, the reverse order meets D, C and then B: the total is 15 when B
    // takes it, and it restarts from 0 for whatever stands before B.
    double somma = 0;
    // A pass values the rows of its own level and hands their totals to the level above, so a
    // row's component value is ready when its own level is reached. The last pass, for level 0,
    // values only the bill.
    for (int livello = massimo; livello >= 0; --livello) {
        for (const qsizetype i : ordine) {
            RigaEsplosa &r = righe[i];
            // Passes over summarised rows and the levels that this pass does not touch.
            if (!r.livello || (*r.livello != livello && *r.livello != livello - 1))
                continue;
            // A markup of 10 gives the factor 1.1, so 6 pieces at 5 each are worth 33. No markup
            // gives 1.
            const double f = 1 + r.ricarico.value_or(0) / 100;
            if (*r.livello == livello - 1) {
                // The holder's markup applies to its components as well: components worth 33 under
                // a markup of 20 become 39.6. The markups of several levels therefore multiply. A
                // row with nothing below it gets 0.
                somma *= f;
                r.valoreComponenti = somma;
                somma = 0;
                continue;
            }
            const QString tipo = r.tipoValorizzazione.value_or(QStringLiteral("S"));
            const QString scarico = r.tipoScarico.value_or(QString());
            const double q = r.quantita;
            // "S" and "P" rows are made and not bought, so their value is built from components
            // and work, unless they were left unopened.
            const bool padre = r.tipoComponente == QLatin1String("S") || r.tipoComponente == QLatin1String("P");
            double proprio = 0, lavorazioni = 0;
            if (!padre) {
                const auto u = unitario(r.componente, tipo);
                if (!u)
                    return erroreDb(QStringLiteral("Valorizzazione distinte basi"));
                proprio = f * q * *u;
            } else if (scarico == QLatin1String("N")) {
                if (valorizzaSommaComponenti) {
                    // The value of one piece is worked out from the item's own bill and then
                    // multiplied by the quantity. The factor f is left out: when markups apply,
                    // that value already includes the ones of the item's own bill.
                    const auto v = valoreSemilavorato(r.componente,
                                                      1,
                                                      tipo,
                                                      usaCostoStandardSeUCA0,
                                                      includiLavorazioni,
                                                      applicaRicarichi);
                    if (!v.fatto())
                        return v.esito;
                    proprio = q * v.valore;
                } else {
                    // Without the sum of components, an unopened semi-finished item is valued like
                    // a bought one, by unit value and row markup.
                    const auto u = unitario(r.componente, tipo);
                    if (!u)
                        return erroreDb(QStringLiteral("Valorizzazione distinte basi"));
                    proprio = f * q * *u;
                }
            } else {
                const ValoriUnitari::Articolo *a = c.valori.articolo(r.componente);
                // An opened item can have a purchase cost on top of its components, when its
                // master record says that this cost refers to work. It is added only if the caller
                // asked for these costs; an item missing from the master adds nothing.
                if (includiValoreSemilavorati && a && a->costiAcqRifLavoraz) {
                    const auto u = unitario(r.componente, tipo);
                    if (!u)
                        return erroreDb(QStringLiteral("Valorizzazione distinte basi"));
                    proprio = f * q * *u;
                }
                if (includiLavorazioni) {
                    // The sheet cost is taken per piece, so it is multiplied by the quantity and
                    // by the markup like the other parts.
                    const auto s = costoScheda(r.componente);
                    if (!s)
                        return erroreDb(QStringLiteral("Valorizzazione distinte basi"));
                    lavorazioni = f * q * *s;
                }
            }
            // Stored only for made items and only when work is included; otherwise the field keeps
            // its Null. An unopened row shows 0, because no separate sheet cost is worked out for
            // it here.
            if (padre && includiLavorazioni)
                r.valoreLavorazioni = scarico == QLatin1String("N") ? 0 : lavorazioni;
            // Components and work already carry the markup, so it is not applied again to the sum.
            // This total then goes into the one of the level above.
            r.valore = lavorazioni + r.valoreComponenti.value_or(0) + proprio;
            somma += *r.valore;
        }
    }
    return {};
}

RisultatoDistinte<double> clsDistinteBasi::valoreSemilavorato(const QString &codice,
                                                              double quantita,
                                                              const QString &argTV,
                                                              bool usaCostoStandardSeUCA0,
                                                              bool includiLavorazioni,
                                                              bool applicaRicarichi)
{
    auto &c = *m_contesto;
    // The key holds every argument that can change the result, so the same item under another kind
    // or option is worked out anew. A new argument that affects the value has to be added here, or
    // a wrong remembered value would be returned.
    const QString k = QStringLiteral("%1|%2|%3|%4|%5|%6")
                          .arg(chiaveCodice(codice), argTV)
                          .arg(quantita)
                          .arg(usaCostoStandardSeUCA0)
                          .arg(includiLavorazioni)
                          .arg(applicaRicarichi);
    if (const auto i = c.semilavorati.constFind(k); i != c.semilavorati.cend())
        return {{}, i.value()};
    // Every semi-finished item below is opened, whatever its own unload kind.
    QList<RigaEsplosa> righe;
    if (const auto e = esplodi(codice, quantita, argTV, QStringLiteral("S"), 1, false, applicaRicarichi, righe);
        !e.fatto())
        return {e};
    // Since the explosion imposed "S", no row is left unopened and the sum of components can be
    // passed as false. This keeps valorizza from calling back here, so the nesting stops at one
    // level.
    if (const auto e = valorizza(righe, false, usaCostoStandardSeUCA0, includiLavorazioni, applicaRicarichi, false);
        !e.fatto())
        return {e};
    // The first row is the item itself, and once all passes are done its value covers the whole
    // tree.
    const double v = righe.isEmpty() ? 0 : righe.first().valore.value_or(0);
    c.semilavorati.insert(k, v);
    return {{}, v};
}

EsitoDistinte clsDistinteBasi::ValorizzazioneDistinta(const QString &clientName,
                                                      qint32 idDistinta,
                                                      bool includiValoreSemilavorati,
                                                      bool usaCostoStandardSeUCA0,
                                                      bool includiLavorazioni,
                                                      bool applicaRicarichi)
{
    // The rows come from the table, but bills and unit values are read afresh, so the amounts
    // reflect the data at the time of the valuation.
    nuovoContesto();
    QList<RigaEsplosa> righe;
    if (const auto e = leggi(clientName, idDistinta, righe); !e.fatto())
        return e;
    // The error is cleared because the setting's function cannot report a failure in its result;
    // an older error would otherwise stop the valuation.
    m_db.azzeraErrore();
    const bool somma = IsValorizzaSommaComponenti(m_db);
    if (m_db.ultimoErrore().presente())
        return erroreDb(QStringLiteral("Valorizzazione distinte basi"));
    auto e = valorizza(righe,
                       includiValoreSemilavorati,
                       usaCostoStandardSeUCA0,
                       includiLavorazioni,
                       applicaRicarichi,
                       somma);
    if (e.fatto()) {
        // The valued rows replace the explosion's in one transaction.
        TransazioneAzienda tr(m_db);
        // The old rows must go before the new ones are added, as scrivi only inserts. It opens a
        // TransazioneAzienda of its own inside this one, so the outer commit has to follow it.
        if (tr.valida() && EsecuzioniDistinte::rimuovi(m_db, Esplosione, clientName, m_esecuzione, idDistinta)) {
            e = scrivi(clientName, righe);
            if (e.fatto() && !tr.commit())
                e = erroreDb(QStringLiteral("Valorizzazione distinte basi"));
        } else {
            e = erroreDb(QStringLiteral("Valorizzazione distinte basi"));
        }
    }
    // After a failure the bill's rows are removed, so that a later read does not take an explosion
    // without amounts for a valued one. By now the transaction above has gone out of scope.
    if (!e.fatto())
        rimuoviRighe(clientName, idDistinta);
    return e;
}

RisultatoDistinte<double> clsDistinteBasi::GetValoreComponenteDistinta(const QString &codiceComponente,
                                                                       const QString &tipoValorizzazione,
                                                                       const QString &deposito,
                                                                       const QString &lotto,
                                                                       bool usaCostoStandardSeUCA0)
{
    // Uses the current context without renewing it: a value already read is given again until
    // another call starts a new reading.
    const auto v = m_contesto->valori.valore(codiceComponente,
                                             tipoValorizzazione,
                                             usaCostoStandardSeUCA0,
                                             deposito,
                                             lotto);
    if (!v)
        return {erroreDb(QStringLiteral("Valore del componente"))};
    return {{}, *v};
}

RisultatoDistinte<double> clsDistinteBasi::GetValorePadre(const QString &clientName,
                                                          qint32 idDistinta,
                                                          const QString &distintaPadre)
{
    // Row number 1 is the bill itself, whose value includes everything below it. It is 0 when the
    // row is missing or has not been valued yet.
    const auto v = valoreEsplosione(m_db,
                                    QStringLiteral("\"Valore\""),
                                    QStringLiteral(" AND \"ProgressivoEsplosione\" = 1 AND \"DistintaPadre\" = ?"),
                                    {clientName, m_esecuzione, idDistinta, distintaPadre.trimmed()});
    if (!v)
        return {erroreDb(QStringLiteral("Lettura dell'esplosione"))};
    return {{}, v->toDouble()};
}

RisultatoDistinte<QStringList> clsDistinteBasi::SelezioneDistinte(const QString &daCodiceArticolo,
                                                                  const QString &aCodiceArticolo,
                                                                  const QString &gruppo,
                                                                  const QString &sottogruppo,
                                                                  const QString &controlloValidita,
                                                                  const QDate &dataAnalisi)
{
    // Row 1 stands for the whole bill, so the validity dates are tested on that row alone.
    QStringList condizioni{QStringLiteral("d.\"Numero riga\" = 1")};
    QVariantList valori;
    // Adds the text and its value together, which keeps the question marks and the values in the
    // same order.
    const auto condizione = [&](const QString &testo, const QVariant &valore) {
        condizioni << testo;
        valori << valore;
    };
    if (!daCodiceArticolo.trimmed().isEmpty())
        condizione(QStringLiteral("d.\"Codice distinta\" >= ?"), daCodiceArticolo.trimmed());
    if (!aCodiceArticolo.trimmed().isEmpty())
        condizione(QStringLiteral("d.\"Codice distinta\" <= ?"), aCodiceArticolo.trimmed());
    if (!gruppo.trimmed().isEmpty())
        condizione(QStringLiteral("a.\"Codice Gruppo\" = ?"), gruppo.trimmed());
    if (!sottogruppo.trimmed().isEmpty())
        condizione(QStringLiteral("a.\"Codice Sottogruppo\" = ?"), sottogruppo.trimmed());
    // Dates are compared from midnight. With "V" both ends are included, so a bill whose validity
    // starts or ends at midnight of the day analysed is still selected.
    const QDateTime data(dataAnalisi, QTime(0, 0));
    // "V" takes the bills valid on the day, "S" those already ended and "N" those not yet begun;
    // any other text applies no date filter.
    if (controlloValidita == QLatin1String("V")) {
        condizione(QStringLiteral("d.\"Inizio validità\" <= ?"), data);
        condizione(QStringLiteral("d.\"Fine validità\" >= ?"), data);
    } else if (controlloValidita == QLatin1String("S")) {
        condizione(QStringLiteral("d.\"Fine validità\" < ?"), data);
    } else if (controlloValidita == QLatin1String("N")) {
        condizione(QStringLiteral("d.\"Inizio validità\" > ?"), data);
    }
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT DISTINCT d.\"Codice distinta\" FROM \"Distinte basi\" d INNER JOIN "
                                 "\"Anagrafica Articoli\" a ON d.\"Codice distinta\" = a.\"Codice Articolo\" WHERE ")
                      + condizioni.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY d.\"Codice distinta\""),
                  valori))
        return {erroreDb(QStringLiteral("Selezione delle distinte basi"))};
    RisultatoDistinte<QStringList> r;
    while (q.next())
        r.valore << q.valore(0).toString();
    return r;
}

namespace {

// Turns a combo position written as text into the code at that place: "2" in the valuation list
// gives "U". Position 0, a text that is not a number and a position past the end all give an empty
// code, with which each row keeps its own kind.
QString codiceDaPosizione(const QString &posizione, const QStringList &codici)
{
    bool ok = false;
    const int p = posizione.trimmed().toInt(&ok);
    return ok && p > 0 && p < codici.size() ? codici.at(p) : QString();
}

} // namespace

EsitoDistinte clsDistinteBasi::MakeStampaValorizzata(const QString &clientName,
                                                     const QString &daCodiceArticolo,
                                                     const QString &aCodiceArticolo,
                                                     const QString &gruppo,
                                                     const QString &sottogruppo,
                                                     const QString &tipoValorizzazione,
                                                     const QString &tipoScarico,
                                                     bool usaCostoStandardSeUCA0,
                                                     bool includiCostiSemilavorati,
                                                     bool elaboraSchedeLavorazione,
                                                     bool applicaRicarichi)
{
    // Rows of an earlier print are cleared first, because the bill numbers restart from 1 and
    // would mix with them.
    if (const auto e = AzzeraEsplosioneDistinteBasi(clientName); !e.fatto())
        return e;
    nuovoContesto();
    const auto selezione = SelezioneDistinte(daCodiceArticolo, aCodiceArticolo, gruppo, sottogruppo);
    if (!selezione.fatto())
        return selezione.esito;
    const QString tv = codiceDaPosizione(tipoValorizzazione,
                                         {QString(),
                                          QStringLiteral("S"),
                                          QStringLiteral("U"),
                                          QStringLiteral("M"),
                                          QStringLiteral("F")});
    const QString ts = codiceDaPosizione(tipoScarico,
                                         {QString(), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("0")});
    m_db.azzeraErrore();
    const bool somma = IsValorizzaSommaComponenti(m_db);
    // The trees of all the selected bills are loaded together, before the loop explodes them one
    // by one from the same context.
    if (m_db.ultimoErrore().presente() || !m_contesto->distinte.caricaChiusura(selezione.valore))
        return erroreDb(QStringLiteral("Valorizzazione distinte basi"));
    QList<RigaEsplosa> tutte;
    qint32 id = 0;
    for (const auto &codice : selezione.valore) {
        ++id;
        // Asked once per bill. The table is written only at the end, so a cancel here leaves no
        // partial rows behind.
        if (!avanza(QStringLiteral("Esplosione distinta: ") + codice))
            return EsitoDistinte::annullato();
        // A list for each bill, because valorizza sorts by progressive number: in a shared list
        // the rows of different bills would be interleaved and their totals mixed.
        QList<RigaEsplosa> righe;
        auto e = esplodi(codice, 1, tv, ts, id, false, applicaRicarichi, righe);
        if (e.fatto())
            e = valorizza(righe,
                          includiCostiSemilavorati,
                          usaCostoStandardSeUCA0,
                          elaboraSchedeLavorazione,
                          applicaRicarichi,
                          somma);
        // The bill's code is put before the reason only for a failure, so the user knows which of
        // many bills stopped the print; a cancel has no reason to complete.
        if (e.stato == EsitoDistinte::Stato::Fallito)
            e.motivo = QStringLiteral("Distinta %1: %2").arg(codice, e.motivo);
        if (!e.fatto())
            return e;
        // Bills are told apart in the common list by idDistinta, which follows the order of the
        // selection.
        tutte += righe;
    }
    avanza(QString());
    return scrivi(clientName, tutte);
}

// ---- Scalar explosion, cut list, sheets

EsitoDistinte clsDistinteBasi::EsplosioneScalareDistinteBasi(const QString &clientName,
                                                             const QString &daCodiceArticolo,
                                                             const QString &aCodiceArticolo,
                                                             const QString &gruppo,
                                                             const QString &sottogruppo,
                                                             const QString &controlloValidita,
                                                             const QDate &dataAnalisi,
                                                             int finoLivello,
                                                             const QString &argTS,
                                                             bool applicaRicarichi)
{
    Q_UNUSED(finoLivello)
    nuovoContesto();
    const auto selezione
        = SelezioneDistinte(daCodiceArticolo, aCodiceArticolo, gruppo, sottogruppo, controlloValidita, dataAnalisi);
    if (!selezione.fatto())
        return selezione.esito;
    if (!m_contesto->distinte.caricaChiusura(selezione.valore))
        return erroreDb(QStringLiteral("Lettura delle distinte basi"));
    // One list serves all the bills here, as nothing is valued: esplodi adds to it and numbers the
    // rows of each bill from 1. Unlike MakeStampaValorizzata, this call does not clear the run's
    // earlier rows, so that is left to the caller.
    QList<RigaEsplosa> tutte;
    qint32 id = 0;
    for (const auto &codice : selezione.valore) {
        ++id;
        if (!avanza(QStringLiteral("Esplosione distinta: ") + codice))
            return EsitoDistinte::annullato();
        // The quantity is 1 and no valuation kind is imposed, so the rows keep the kinds of the
        // bill; the unload kind can still be forced.
        auto e = esplodi(codice, 1, QString(), argTS, id, false, applicaRicarichi, tutte);
        if (e.stato == EsitoDistinte::Stato::Fallito)
            e.motivo = QStringLiteral("Distinta %1: %2").arg(codice, e.motivo);
        if (!e.fatto())
            return e;
    }
    avanza(QString());
    return scrivi(clientName, tutte);
}

RisultatoDistinte<QList<RigaTaglio>> clsDistinteBasi::GetDistintaTaglio(const QString &clientName, qint32 idDistinta)
{
    Query q(m_db);
    // Adds up each component over all the levels where it appears, leaving out the bill's own "P"
    // row. An item with two unload kinds gives two lines, since one part is opened and the other
    // is not.
    if (!q.esegui(
            QStringLiteral(
                "SELECT \"DistintaPadre\", \"Codice componente\", SUM(\"Quantità\"), SUM(\"Valore\"), "
                "\"Tipo componente\", \"Tipo scarico\" FROM \"Esplosione distinte basi\" WHERE \"ClientName\" = ? "
                "AND \"IDEsecuzione\" = ? AND \"IDDistinta\" = ? AND \"Tipo componente\" IN ('C', 'S') "
                "GROUP BY \"DistintaPadre\", \"Codice componente\", \"Tipo componente\", \"Tipo scarico\" "
                "ORDER BY \"Codice componente\", \"Tipo componente\", \"Tipo scarico\""),
            {clientName, m_esecuzione, idDistinta}))
        return {erroreDb(QStringLiteral("Distinta di taglio"))};
    RisultatoDistinte<QList<RigaTaglio>> r;
    while (q.next())
        r.valore.append({q.valore(0).toString(),
                         q.valore(1).toString(),
                         q.valore(2).toDouble(),
                         q.valore(3).toDouble(),
                         q.valore(4).toString(),
                         q.valore(5).toString()});
    return r;
}

// Gives the cut list from rows in memory, without the table. Grouping and order must stay in step
// with the query of GetDistintaTaglio.
QList<RigaTaglio> clsDistinteBasi::DistintaTaglio(const QList<RigaEsplosa> &righe)
{
    struct Gruppo
    {
        RigaTaglio riga;
        bool scaricoNullo = false;
    };
    QList<Gruppo> gruppi;
    QHash<QString, qsizetype> posizione;
    for (const auto &r : righe) {
        if (r.tipoComponente != QLatin1String("C") && r.tipoComponente != QLatin1String("S"))
            continue;
        // A Null unload kind is a group of its own, as the database groups it.
        const QString k = MemoriaDistinte::chiave(r.distintaPadre) + QChar(0) + MemoriaDistinte::chiave(r.componente)
                          + QChar(0) + r.tipoComponente + QChar(0)
                          + (r.tipoScarico ? QLatin1Char('=') + MemoriaDistinte::chiave(*r.tipoScarico) : QString());
        auto i = posizione.constFind(k);
        if (i == posizione.cend()) {
            i = posizione.insert(k, gruppi.size());
            // The group keeps the codes as written in its first row; later rows that differ only
            // in ways the key ignores are added to it.
            gruppi.append(
                {RigaTaglio{r.distintaPadre, r.componente, 0, 0, r.tipoComponente, r.tipoScarico.value_or(QString())},
                 !r.tipoScarico});
        }
        RigaTaglio &t = gruppi[i.value()].riga;
        t.qta += r.quantita;
        // Despite its name the field holds a sum, as in the query. A row not valued yet adds 0.
        t.mediaDiValore += r.valore.value_or(0);
    }
    // The comparisons follow the order of the query's sort, with a Null unload kind ahead of the
    // others. Groups that compare equal stay in the order in which they were first met.
    std::stable_sort(gruppi.begin(), gruppi.end(), [](const Gruppo &a, const Gruppo &b) {
        if (const int c = FunzioniSqlite::confronta(a.riga.componente, b.riga.componente); c != 0)
            return c < 0;
        if (const int c = FunzioniSqlite::confronta(a.riga.tipoComponente, b.riga.tipoComponente); c != 0)
            return c < 0;
        if (a.scaricoNullo != b.scaricoNullo)
            return a.scaricoNullo;
        return FunzioniSqlite::confronta(a.riga.tipoScarico, b.riga.tipoScarico) < 0;
    });
    QList<RigaTaglio> t;
    t.reserve(gruppi.size());
    for (const auto &g : std::as_const(gruppi))
        t << g.riga;
    return t;
}

// Several bills can share one sheet, so the cost is remembered by sheet and not by item. An item
// without a bill goes on with an empty sheet code.
RisultatoDistinte<double> clsDistinteBasi::CostoSchedaDistinta(const QString &codice)
{
    auto &c = *m_contesto;
    if (!c.distinte.carica({codice}))
        return {erroreDb(QStringLiteral("Scheda di lavorazione"))};
    const DistintaLetta *d = c.distinte.distinta(codice);
    const QString scheda = d ? d->scheda : QString();
    if (const auto i = c.costiSchede.constFind(scheda); i != c.costiSchede.cend())
        return {{}, i.value()};
    // The cost comes back as a plain number, so a failure can be seen only in the connection's
    // error. It is tested before storing, so that a wrong cost is not remembered.
    m_db.azzeraErrore();
    const double v = GetCostoSchedaLavorazione(m_db, scheda);
    if (m_db.ultimoErrore().presente())
        return {erroreDb(QStringLiteral("Scheda di lavorazione"))};
    c.costiSchede.insert(scheda, v);
    return {{}, v};
}

RisultatoDistinte<bool> clsDistinteBasi::CostiAcqRifLavoraz(const QString &codice)
{
    auto &c = *m_contesto;
    if (!c.valori.carica({codice}))
        return {erroreDb(QStringLiteral("Valore delle lavorazioni"))};
    const ValoriUnitari::Articolo *a = c.valori.articolo(codice);
    // An item missing from the master answers false; only a failed read is an error.
    return {{}, a && a->costiAcqRifLavoraz};
}

RisultatoDistinte<QList<FaseScheda>> clsDistinteBasi::GetSchedaLavorazione(const QString &codiceScheda)
{
    const auto fasi = GetSchedeLavorazione({codiceScheda});
    // A sheet without phases gives an empty list and no error. The lookup needs the same key that
    // the method below builds.
    return {fasi.esito, fasi.valore.value(chiaveCodice(codiceScheda))};
}

RisultatoDistinte<QHash<QString, QList<FaseScheda>>> clsDistinteBasi::GetSchedeLavorazione(const QStringList &schede)
{
    QStringList daLeggere;
    QSet<QString> viste;
    for (const auto &s : schede)
        if (!s.trimmed().isEmpty() && !viste.contains(chiaveCodice(s))) {
            // Blank codes and repeated ones are left out, so no sheet is read twice; a repeat
            // would double its phases if it fell in another group.
            viste.insert(chiaveCodice(s));
            daLeggere << s.trimmed();
        }
    RisultatoDistinte<QHash<QString, QList<FaseScheda>>> r;
    // Codes are read in groups of 500 to limit the values in one statement: 1200 sheets take three
    // reads of 500, 500 and 200. A failure in any group drops the phases of the earlier ones.
    for (qsizetype i = 0; i < daLeggere.size(); i += 500) {
        const QStringList parte = daLeggere.mid(i, 500);
        Query q(m_db);
        if (!q.esegui(QStringLiteral(
                          "SELECT s.\"Codice centro\", c.\"Descrizione centro\", c.\"Unità di Misura\", "
                          "s.\"ID Lavorazione\", c.\"Tipo lavorazione\", s.\"Quantità\", c.\"Costo Lavorazione\", "
                          "s.\"Codice Scheda\" FROM \"Schede di Lavorazione\" s LEFT JOIN \"Centri di Lavoro\" c ON "
                          "c.\"Codice centro\" = s.\"Codice centro\" AND c.\"ID Lavorazione\" = s.\"ID Lavorazione\" "
                          "WHERE s.\"Codice Scheda\" IN (%1) ORDER BY s.\"Codice Scheda\", s.\"Numero Riga\"")
                          .arg(QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                      QVariantList(parte.cbegin(), parte.cend())))
            return {erroreDb(QStringLiteral("Scheda di lavorazione"))};
        // The map is keyed by chiaveCodice of the stored code, so callers must look up with that
        // key. A phase costs quantity times the centre's cost: 2 at 30 gives 60. If the centre is
        // missing, its cost is Null and the phase counts 0.
        while (q.next())
            r.valore[chiaveCodice(q.valore(7).toString())].append({q.valore(0).toString(),
                                                                   q.valore(1).toString(),
                                                                   q.valore(2).toString(),
                                                                   q.valore(3).toString(),
                                                                   q.valore(4).toString(),
                                                                   q.valore(5).toDouble(),
                                                                   q.valore(5).toDouble() * q.valore(6).toDouble()});
    }
    return r;
}

QString clsDistinteBasi::SchedaDistinta(const QString &codice)
{
    auto &c = *m_contesto;
    // A failed read returns the same empty text as an item without a bill or without a sheet.
    if (!c.distinte.carica({codice}))
        return {};
    const DistintaLetta *d = c.distinte.distinta(codice);
    return d ? d->scheda.trimmed() : QString();
}

RisultatoDistinte<double> clsDistinteBasi::GetValoreLavorazioniSuSemilavorati(const QString &clientName,
                                                                              qint32 idDistinta,
                                                                              const QString &distintaPadre,
                                                                              const QString &tipoValorizzazione,
                                                                              bool usaCostoStandardSeUCA0)
{
    Q_UNUSED(distintaPadre)
    const auto taglio = GetDistintaTaglio(clientName, idDistinta);
    if (!taglio.fatto())
        return {taglio.esito};
    // The cut list comes from the table, so the context can be renewed after it; the items are
    // then loaded together before the loop.
    nuovoContesto();
    QStringList codici;
    for (const auto &t : taglio.valore)
        codici << t.componente;
    if (!m_contesto->valori.carica(codici))
        return {erroreDb(QStringLiteral("Valore delle lavorazioni"))};
    double totale = 0;
    for (const auto &t : taglio.valore) {
        const ValoriUnitari::Articolo *a = m_contesto->valori.articolo(t.componente);
        // Only opened semi-finished items count, and among them those whose purchase cost refers
        // to work. These are the conditions under which valorizza adds that cost, except that the
        // bill's own row is not in the cut list.
        if (t.tipoComponente != QLatin1String("S") || t.tipoScarico == QLatin1String("N") || !a
            || !a->costiAcqRifLavoraz)
            continue;
        const auto u = m_contesto->valori.valore(t.componente, tipoValorizzazione, usaCostoStandardSeUCA0);
        if (!u)
            return {erroreDb(QStringLiteral("Valore delle lavorazioni"))};
        // The quantity is the total over the whole explosion, and no markup is applied: 10 pieces
        // at 2.5 add 25.
        totale += t.qta * *u;
    }
    return {{}, totale};
}
