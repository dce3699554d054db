/*
 * Loads and saves whole bills of materials, whose header values are kept on row 1 together with
 * the first component. Reading joins the rows of the last load with the item descriptions. Saving
 * either rewrites the header on row 1 alone or replaces every row; the full save runs its cycle
 * check inside the transaction of salvaRighe, after the lock on the bills. An empty cycle path
 * means that none was found, and the caller gets the path to build its message.
 */
#include "production/DistinteBasi.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/ricerche/RicercaChiave.h"
#include "production/clsDistinteBasi.h"
#include "rules/DistinteBase.h"
#include "rules/MemoriaDistinte.h"

#include <QHash>
#include <QSet>

DistinteBasi::DistinteBasi(DatabaseAzienda &db)
    : ArchivioRighe(db,
                    QStringLiteral("Distinte basi"),
                    QStringLiteral("Codice distinta"),
                    QStringLiteral("Numero riga"),
                    1)
{}

QList<DistinteBasi::Riga> DistinteBasi::righeDistinta()
{
    QList<Riga> righe;
    // Needed before the query below, which takes the bill's code from the first row.
    if (righeLette().isEmpty())
        return righe;
    // The items of every component, in one read.
    QHash<QString, Articolo> articoli;
    Query q(db());
    // If this read fails, or a component has no item, the rows are still returned with empty
    // descriptions. Codes are trimmed and upper-cased both here and in the lookup below, so a
    // difference in case or padding does not lose a description.
    if (q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\" FROM "
                                "\"Anagrafica Articoli\" WHERE \"Codice Articolo\" IN (SELECT \"Codice componente\" "
                                "FROM \"Distinte basi\" WHERE \"Codice distinta\" = ?)"),
                 {righeLette().first().value(QStringLiteral("Codice distinta"))}))
        while (q.next())
            articoli.insert(q.valore(0).toString().trimmed().toUpper(),
                            {q.valore(1).toString(), q.valore(2).toString(), {}});
    for (const QVariantMap &r : righeLette()) {
        Riga x;
        x.componente = r.value(QStringLiteral("Codice componente")).toString().trimmed();
        const Articolo a = articoli.value(x.componente.toUpper());
        x.descrizione = a.descrizione;
        x.descrizione2 = a.descrizione2;
        x.unita = r.value(QStringLiteral("Unità di Misura")).toString();
        x.quantita = r.value(QStringLiteral("Quantità")).toDouble();
        x.ricarico = r.value(QStringLiteral("Percentuale ricarico")).toDouble();
        x.tipoValorizzazione = r.value(QStringLiteral("Tipo valorizzazione")).toString().trimmed();
        x.tipoScarico = r.value(QStringLiteral("Tipo scarico")).toString().trimmed();
        const QString s = r.value(QStringLiteral("Sfrido")).toString().trimmed();
        // Only this field gets a default on reading; the two type letters stay empty when nothing
        // is stored.
        x.sfrido = s.isEmpty() ? QStringLiteral("N") : s;
        righe << x;
    }
    return righe;
}

// Serves two purposes: the values for row 1 and, called with an empty header, the list of column
// names for the later rows. A header column added here therefore reaches every row of a full save.
QList<ScritturaMarcata::Campo> DistinteBasi::campiTestata(const Testata &t)
{
    return {{QStringLiteral("Descrizione aggiuntiva"), t.descrizioneAggiuntiva},
            {QStringLiteral("Data creazione"), dataONull(t.creazione)},
            {QStringLiteral("Inizio validità"), dataONull(t.inizio)},
            {QStringLiteral("Fine validità"), dataONull(t.fine)},
            {QStringLiteral("Codice scheda lavorazione"), t.scheda.trimmed().toUpper()},
            {QStringLiteral("Costo fisso"), t.costoFisso},
            {QStringLiteral("Percentuale ricarico globale"), t.ricaricoGlobale}};
}

AnagraficaBase::Esito DistinteBasi::salvaTestata(const QString &codice, const Testata &t, qint32 tokenFinestra)
{
    const QString k = codice.trimmed().toUpper();
    // A bill without rows has no header to write.
    db().azzeraErrore();
    if (!esiste(k))
        return db().ultimoErrore().presente() ? Esito::Errore : Esito::Salvato;
    // Row 1 is the only one that holds the header, so the component rows after it are not touched.
    const QVariantList chiave{k, 1};
    ScritturaMarcata scrittura(db(), tokenFinestra);
    scrittura.riga(tabella(), {colonnaChiave(), QStringLiteral("Numero riga")}, chiave, campiTestata(t), true);
    return esitoScrittura(scrittura.salva(), {k});
}

AnagraficaBase::Esito DistinteBasi::salvaDistinta(
    const QString &codice, const Testata &t, const QList<Riga> &righe, qint32 tokenFinestra, QString *ciclo)
{
    using Campo = ScritturaMarcata::Campo;
    const QString k = codice.trimmed().toUpper();
    QList<QList<Campo>> nuove;
    QStringList componenti;
    // The later rows name the bill's columns too, each with what an INSERT leaving it out would
    // store (its default, or Null): every row then has the same columns and they all go in one
    // block.
    QList<Campo> senzaTestata = campiTestata({});
    const Tabella *tabellaDistinte = Schema::programma().tabella(tabella());
    for (Campo &c : senzaTestata) {
        const Colonna *col = tabellaDistinte ? tabellaDistinte->colonna(c.colonna) : nullptr;
        // A column not found in the schema is written as Null.
        c.valore = col ? col->predefinito : QVariant();
    }
    // The cycle check walks each component once: a part on many rows is looked up once.
    QSet<QString> visti;
    nuove.reserve(righe.size());
    for (const Riga &r : righe) {
        const QString componente = r.componente.trimmed().toUpper();
        QList<Campo> c;
        c.reserve(senzaTestata.size() + 7);
        // The list is empty only for the first component: with three components, row 1 gets the
        // real header and rows 2 and 3 the defaults. Each row then has 7 header columns and 7 of
        // its own. With no components there is no row to carry the header.
        c << (nuove.isEmpty() ? campiTestata(t) : senzaTestata);
        c << Campo{QStringLiteral("Codice componente"), componente} << Campo{QStringLiteral("Unità di Misura"), r.unita}
          << Campo{QStringLiteral("Quantità"), r.quantita} << Campo{QStringLiteral("Percentuale ricarico"), r.ricarico}
          << Campo{QStringLiteral("Tipo valorizzazione"), r.tipoValorizzazione}
          << Campo{QStringLiteral("Tipo scarico"), r.tipoScarico} << Campo{QStringLiteral("Sfrido"), r.sfrido};
        nuove << std::move(c);
        if (!visti.contains(componente)) {
            visti.insert(componente);
            componenti << componente;
        }
    }
    QString percorso;
    bool errore = false;
    // The components' own bills, the cycle check's first level, travel with the held read of the
    // rows where the engine sends them together; the check reads what lies below them. Read
    // afresh in every round of the save, after the bills' lock.
    QStringList primoLivello;
    // The bill's own code is kept out of this early read, but it stays in `componenti`, so a bill
    // that lists itself still reaches the cycle check.
    for (const QString &c : std::as_const(componenti))
        if (MemoriaDistinte::chiave(c) != MemoriaDistinte::chiave(k))
            primoLivello << c;
    // Shared by the two functions passed to salvaRighe: the one that receives the early read fills
    // it, the check uses it and empties it. Both hold references to local variables here, so they
    // must not be kept beyond this call.
    std::optional<MemoriaDistinte> memoria;
    const auto lettura = MemoriaDistinte(db()).letturaSuServer(primoLivello);
    // Two workstations each adding half of a cycle meet at the bills' lock one after the other:
    // taken with the held read of the rows, in its round trip where the engine has one.
    const auto blocco = IstruzioneBloccoDistinteBasi(db());
    const Esito e = salvaRighe(
        k,
        nuove,
        tokenFinestra,
        [&] {
            // Still empty when no early read was made: the check then starts from a new memory and
            // reads every level itself.
            if (!memoria)
                memoria.emplace(db());
            const auto p = CercaCiclo(*memoria, k, componenti);
            // Dropped after each check, so that another round of the save cannot judge by bills
            // read before its lock.
            memoria.reset();
            // Three outcomes: no value is a failed read, an empty text is no cycle, any other text
            // is the path of the cycle. Only the second lets the save go on.
            errore = !p;
            percorso = p.value_or(QString());
            return p && percorso.isEmpty();
        },
        blocco,
        lettura,
        lettura.first.isEmpty() ? ScritturaMarcata::LeggiInsieme()
                                : [&](IstruzionePostgres *righe) {
                                      // A new memory is made even when no rows arrive, so nothing
                                      // from an earlier round is left in it.
                                      memoria.emplace(db());
                                      if (righe)
                                          memoria->prendi(primoLivello, *righe);
                                  });
    // A false from the check ends the save without a message, so a failed read is told here. A
    // cycle is not: the caller learns of it from `ciclo`.
    if (errore)
        erroreNonGestito(db().ultimoErrore(), titoloErrori);
    // Written on every outcome, so an empty text also clears a path left by an earlier save.
    if (ciclo)
        *ciclo = percorso;
    return e;
}

// Checks one component before any save and without taking the lock here, so the check in
// salvaDistinta still decides. As there, nullopt is a failed read and an empty text is no cycle.
std::optional<QString> DistinteBasi::cicloComponente(const QString &distinta, const QString &componente)
{
    return clsDistinteBasi::PercorsoCiclo(db(), distinta.trimmed().toUpper(), componente.trimmed().toUpper());
}

QString DistinteBasi::messaggioCiclo(const QString &percorso)
{
    return clsDistinteBasi::MessaggioCiclo(percorso);
}

std::optional<DistinteBasi::Articolo> DistinteBasi::articolo(const QString &codice)
{
    const auto r = RicercaChiave::leggi(db(),
                                        QStringLiteral("Anagrafica Articoli"),
                                        {codice.trimmed()},
                                        {QStringLiteral("Descrizione Articolo"),
                                         QStringLiteral("Descrizione Articolo 2"),
                                         QStringLiteral("Unità di Misura")});
    // Read by position, in the order of the columns asked for above.
    if (!r)
        return std::nullopt;
    return Articolo{r->VT(0), r->VT(1), r->VT(2)};
}

QList<QPair<QString, QString>> DistinteBasi::listini()
{
    QList<QPair<QString, QString>> l;
    Query q(db());
    // The list stays empty when the query fails, just as when there are no price lists.
    if (q.esegui(QStringLiteral(
                     "SELECT \"Numero Listino\", \"Descrizione Listino\" FROM \"Anagrafica Listini\" ORDER BY "
                     "\"Numero Listino\""),
                 {}))
        while (q.next())
            l << qMakePair(q.valore(0).toString().trimmed(), q.valore(1).toString());
    return l;
}
