/*
 * Looks up, adds and decodes the additional codes of items, proposes the next numeric item code,
 * and converts quantities, prices and weights between an item's two units. Two of the lookups can
 * answer from a MemoriaLetture when one is open. PrenotaCodiciAggiuntiviCliFor only notes keys,
 * and the first GetPrimoCodiceAggiuntivoCliFor on one of them reads all those pending;
 * PrecaricaPesiArticoli reads at once the weights that GetPesiVolumeArticolo then finds. Answers
 * are kept only if no statement failed while they were read, and whatever is not kept goes to the
 * lone query.
 */
#include "core/ricerche/ArticoliCodiciUnita.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "core/ricerche/Lettori.h"
#include "core/ricerche/ScritturaChiave.h"

#include <QSet>

#include <functional>
#include <memory>
#include <utility>

namespace {
const QString TabellaAggiuntivi = QStringLiteral("Codici Aggiuntivi");
const QString TabellaArticoli = QStringLiteral("Anagrafica Articoli");

// The additional codes a print run asked for beforehand: those read, each with the code the
// lone lookup gives (empty for none), and those still to read.
struct AggiuntiviPrenotati
{
    QList<CodiceAggiuntivoCercato> daLeggere;
    // Keys stay here once noted, answered or not, so none is queued twice. One that is here but
    // not in risposte goes to the lone lookup.
    QSet<QString> prenotati;
    QHash<QString, QString> risposte;
};
const QString ChiaveAggiuntivi = QStringLiteral("CodiciAggiuntiviCliFor");

// Codes compared as the database compares them, without case.
QString chiaveAggiuntivo(const QString &articolo, int tipo, const QString &cliFor)
{
    // The separator keeps the parts apart: without it, items "AB" and "A" with counterparts "C"
    // and "BC" would both give "2abc" for kind 2.
    return QString::number(tipo) + QChar(1) + articolo.toCaseFolded() + QChar(1) + cliFor.toCaseFolded();
}

// Every row of the asked items, kinds and counterparts in the lone lookup's order, the first of
// each key kept. A row whose codes fold to none asked (the engine folds some letter otherwise)
// leaves that statement's keys to the database.
void leggiPrenotati(DatabaseAzienda &db, AggiuntiviPrenotati &p)
{
    // Emptied before reading, so that a failed read is not tried again at each lookup: its keys
    // are left without an answer and go to the lone query.
    const QList<CodiceAggiuntivoCercato> chiavi = std::exchange(p.daLeggere, {});
    QStringList articoli, cliFor;
    QSet<QString> visti, vistiCliFor;
    QSet<int> tipi;
    for (const CodiceAggiuntivoCercato &c : chiavi) {
        // Codes that differ only by case are bound once, in the first spelling met.
        if (!visti.contains(c.articolo.toCaseFolded())) {
            visti.insert(c.articolo.toCaseFolded());
            articoli << c.articolo;
        }
        if (!vistiCliFor.contains(c.cliFor.toCaseFolded())) {
            vistiCliFor.insert(c.cliFor.toCaseFolded());
            cliFor << c.cliFor;
        }
        tipi.insert(c.tipo);
    }
    // The values must follow the order of the placeholders: kinds, counterparts, then the items
    // added for each block.
    QVariantList prima;
    for (const int t : std::as_const(tipi))
        prima << t;
    for (const QString &c : std::as_const(cliFor))
        prima << c;
    const auto segnaposti = [](qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); };
    // Counts items only; the kinds and counterparts are bound again in each statement on top of
    // them.
    constexpr qsizetype Blocco = 400;
    for (qsizetype i = 0; i < articoli.size(); i += Blocco) {
        const QStringList parte = articoli.mid(i, Blocco);
        QSet<QString> chiesti;
        QVariantList valori = prima;
        for (const QString &a : parte) {
            chiesti.insert(a.toCaseFolded());
            valori << a;
        }
        // Compared after the rows are read: the end of the loop alone does not tell a whole answer
        // from one cut short.
        const quint64 fallite = IstruzioniFallite();
        Query q(db);
        if (!q.esegui(QStringLiteral(
                          "SELECT \"Tipo Codice\", \"Codice Articolo\", \"Codice CliFor\", \"Codice Aggiuntivo\" "
                          "FROM \"Codici Aggiuntivi\" WHERE \"Tipo Codice\" IN (%1) AND \"Codice CliFor\" IN (%2) "
                          "AND \"Codice Articolo\" IN (%3) ORDER BY \"Codice Articolo\", \"Numero rigo\"")
                          .arg(segnaposti(tipi.size()), segnaposti(cliFor.size()), segnaposti(parte.size())),
                      valori))
            return;
        // The three IN lists also match combinations nobody asked for: with (A, 2, X) and (B, 3,
        // Y) noted, a row (A, 3, Y) comes too. It may land here but never reaches the answers,
        // which are filled from the asked keys.
        QHash<QString, QString> primi;
        bool spiegate = true;
        while (q.next()) {
            const QString a = q.valore(1).toString(), c = q.valore(2).toString();
            spiegate = spiegate && chiesti.contains(a.toCaseFolded()) && vistiCliFor.contains(c.toCaseFolded());
            const QString k = chiaveAggiuntivo(a, int(q.valore(0).toLongLong()), c);
            // The rows come by item and row number, so the first of a key is the one that the lone
            // lookup's LIMIT 1 would give.
            if (!primi.contains(k))
                primi.insert(k, q.valore(3).isNull() ? QString() : q.valore(3).toString());
        }
        // Gives up this block only; the following ones are still read.
        if (!spiegate || IstruzioniFallite() != fallite)
            continue;
        for (const CodiceAggiuntivoCercato &c : chiavi)
            if (chiesti.contains(c.articolo.toCaseFolded())) {
                const QString k = chiaveAggiuntivo(c.articolo, c.tipo, c.cliFor);
                // A key with no row gets an empty answer, which records that there is no code and
                // spares a second query.
                p.risposte.insert(k, primi.value(k));
            }
    }
}

// Gives the first code by item and row number, or an empty string when no row matches. The
// condition goes into the SQL as it is, so it must be fixed text, with its values bound through
// placeholders.
QString primo(DatabaseAzienda &db, const QString &condizione, const QVariantList &valori)
{
    const auto r
        = RicercaChiave::interroga(db,
                                   QStringLiteral("SELECT \"Codice Aggiuntivo\" FROM \"Codici Aggiuntivi\" WHERE ")
                                       + condizione
                                       + QStringLiteral(" ORDER BY \"Codice Articolo\", \"Numero rigo\" LIMIT 1"),
                                   valori,
                                   TabellaAggiuntivi);
    return r ? r->VT(0) : QString();
}
} // namespace

// Proposes the highest all-digit code plus one and writes nothing. Codes "12", "007" and "3A" give
// "13": "3A" counts as 0. With no numeric code, or on a failed query, it is "1".
QString GetNuovoCodiceArticolo(DatabaseAzienda &db)
{
    // Only codes beginning with a digit can be numbers; the rest count as 0.
    Query q(db);
    // The colon is the character right after 9, so the range takes in the codes that begin with a
    // digit.
    if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\" FROM \"Anagrafica Articoli\" "
                                 "WHERE \"Codice Articolo\" >= ? AND \"Codice Articolo\" < ?"),
                  {QStringLiteral("0"), QStringLiteral(":")}))
        return QStringLiteral("1");
    qulonglong massimo = 0;
    while (q.next()) {
        const QString c = q.valore(0).toString();
        bool ok = !c.isEmpty();
        // isDigit also accepts the digits of other scripts, hence the ASCII bound.
        for (const QChar ch : c)
            ok = ok && ch.isDigit() && ch.unicode() < 128;
        // toULongLong clears ok when the number does not fit in 64 bits, and such a code is passed
        // over.
        const qulonglong n = ok ? c.toULongLong(&ok) : 0;
        if (ok && n > massimo)
            massimo = n;
    }
    return QString::number(massimo + 1);
}

// True also when the code was already there, in which case nothing is written.
bool AggiungiCodiceAggiuntivo(
    DatabaseAzienda &db, const QString &codice, const QString &articolo, int tipo, const QString &cliFor)
{
    if (EsisteCodiceAggiuntivo(db, codice, QString::number(tipo), cliFor))
        return true;
    // A "not found" may come from a failed read; going on could then add a code that already
    // exists.
    if (db.ultimoErrore().presente())
        return false;
    // Item and row number together are the key of the new row.
    const int rigo = GetNuovoNumeroRigoCodiceAggiuntivo(db, articolo);
    using Campo = ScritturaChiave::Campo;
    const QString ka = QStringLiteral("Codice Articolo"), kr = QStringLiteral("Numero rigo");
    return ScritturaChiave::scrivi(db,
                                   TabellaAggiuntivi,
                                   {ka, kr},
                                   {articolo, rigo},
                                   {Campo{ka, articolo},
                                    Campo{kr, rigo},
                                    Campo{QStringLiteral("Tipo Codice"), tipo},
                                    Campo{QStringLiteral("Codice Aggiuntivo"), codice},
                                    Campo{QStringLiteral("Codice CliFor"), cliFor},
                                    Campo{QStringLiteral("Quantità"), 0},
                                    Campo{QStringLiteral("Codice selezione"), QString()},
                                    Campo{QStringLiteral("Ind Prezzo Peso"), 0}},
                                   0);
}

// Takes the first code of that kind whatever its counterpart.
QString GetPrimoCodiceAggiuntivo(DatabaseAzienda &db, const QString &articolo, int tipo)
{
    return primo(db, QStringLiteral("\"Tipo Codice\" = ? AND \"Codice Articolo\" = ?"), {tipo, articolo});
}

QString GetPrimoCodiceAggiuntivoCliFor(DatabaseAzienda &db, const QString &articolo, int tipo, const QString &cliFor)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe);
    if (const auto *p = memoria ? memoria->trova<std::shared_ptr<AggiuntiviPrenotati>>(ChiaveAggiuntivi) : nullptr) {
        const QString k = chiaveAggiuntivo(articolo, tipo, cliFor);
        // Keys never noted skip the memory and go straight to the query below.
        if ((*p)->prenotati.contains(k)) {
            // The first lookup of a noted key reads all those pending in one go. Keys noted later
            // fill the list again and are read at the next such lookup.
            if (!(*p)->daLeggere.isEmpty())
                leggiPrenotati(db, **p);
            // An empty answer is a result too and is returned. A missing one means the joint read
            // failed or could not be trusted for this key, so the lone query decides.
            if (const auto it = (*p)->risposte.constFind(k); it != (*p)->risposte.cend())
                return *it;
        }
    }
    return primo(db,
                 QStringLiteral("\"Tipo Codice\" = ? AND \"Codice Articolo\" = ? AND \"Codice CliFor\" = ?"),
                 {tipo, articolo, cliFor});
}

QString GetCodiceArticoloCliFor(DatabaseAzienda &db,
                                const QString &articolo,
                                const QString &lettera,
                                const QString &cliFor)
{
    return GetPrimoCodiceAggiuntivoCliFor(db, articolo, TipoCodiceCliFor(lettera), cliFor);
}

int TipoCodiceCliFor(const QString &lettera)
{
    // Anything but a capital "F" gives 3, an empty string or a small "f" included.
    return lettera == QLatin1String("F") ? 2 : 3;
}

// Reads nothing by itself. With no memory open for print runs it does nothing, and lookups work
// one by one.
void PrenotaCodiciAggiuntiviCliFor(DatabaseAzienda &db, const QList<CodiceAggiuntivoCercato> &chiavi)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe);
    if (!memoria)
        return;
    std::shared_ptr<AggiuntiviPrenotati> p;
    // The memory holds a shared pointer, so what is added through p below is seen by later lookups
    // without storing it again.
    if (const auto *gia = memoria->trova<std::shared_ptr<AggiuntiviPrenotati>>(ChiaveAggiuntivi))
        p = *gia;
    else {
        p = std::make_shared<AggiuntiviPrenotati>();
        memoria->conserva(ChiaveAggiuntivi, p);
    }
    for (const CodiceAggiuntivoCercato &c : chiavi) {
        // A Null code is bound as Null by the lone lookup, which then finds nothing.
        if (c.articolo.isNull() || c.cliFor.isNull())
            continue;
        const QString k = chiaveAggiuntivo(c.articolo, c.tipo, c.cliFor);
        if (!p->prenotati.contains(k)) {
            p->prenotati.insert(k);
            p->daLeggere << c;
        }
    }
}

// Splits a 13-digit barcode into a code of 7 digits, looked up among the additional codes, and a
// value in the next 5; the last digit is not read. The output arguments are set only when it
// returns true.
bool DecodificaBarcodePrezzoPeso(
    DatabaseAzienda &db, const QString &barcode, QString &articolo, int &indicatore, double &valore, double &quantita)
{
    if (barcode.size() != 13)
        return false;
    for (const QChar c : barcode)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const auto r = RicercaChiave::interroga(
        db,
        QStringLiteral(
            "SELECT \"Tipo Codice\", \"Codice Articolo\", \"Quantità\", \"Ind Prezzo Peso\" FROM \"Codici Aggiuntivi\" "
            "WHERE \"Codice Aggiuntivo\" = ? ORDER BY \"Codice Articolo\", \"Numero rigo\" LIMIT 1"),
        {barcode.left(7)},
        TabellaAggiuntivi);
    // The kind is checked on the one row read, the first by item and row number, and is not part
    // of the search.
    if (!r || r->N(0, 1) != 5)
        return false;
    articolo = r->T(1);
    quantita = r->N(2);
    indicatore = int(r->N(3));
    // With 2123456012345 the five digits are 01234: indicator 1 reads 012 and 34 as 12.34,
    // indicator 2 reads 01 and 234 as 1.234. With any other indicator the value is 0 and the
    // barcode still counts as decoded.
    if (indicatore == 1)
        valore = barcode.mid(7, 3).toDouble() + barcode.mid(10, 2).toDouble() / 100.0;
    else if (indicatore == 2)
        valore = barcode.mid(7, 2).toDouble() + barcode.mid(9, 3).toDouble() / 1000.0;
    else
        valore = 0;
    return true;
}

// Converts from whichever of the item's two units is given to the other. The multiplier says how
// many of the second make one of the first: at 12, a quantity of 2 priced 24 becomes 24 priced 2,
// and the amount stays 48.
bool ConvertiUnitaMisuraAlternativa(DatabaseAzienda &db,
                                    const QString &articolo,
                                    double quantita,
                                    const QString &unita,
                                    double prezzo,
                                    double &quantitaAlt,
                                    QString &unitaAlt,
                                    double &prezzoAlt)
{
    const auto r = RicercaChiave::leggi(db,
                                        TabellaArticoli,
                                        {articolo},
                                        {QStringLiteral("Unità di Misura"),
                                         QStringLiteral("Unità di Misura 2"),
                                         QStringLiteral("Moltiplicatore")});
    if (!r) {
        unitaAlt.clear();
        quantitaAlt = 0;
        return false;
    }
    const double m = r->N(2);
    // Units are compared exactly, case included. This one is tested first, so if both units are
    // the same text the conversion multiplies.
    if (unita == r->VT(0)) {
        unitaAlt = r->VT(1);
        // A zero multiplier gives zero quantity and price instead of a division by zero, and the
        // call still returns true.
        quantitaAlt = m == 0 ? 0 : quantita * m;
        prezzoAlt = m == 0 ? 0 : prezzo / m;
        return true;
    }
    if (unita == r->VT(1)) {
        unitaAlt = r->VT(0);
        quantitaAlt = m == 0 ? 0 : quantita / m;
        prezzoAlt = m == 0 ? 0 : prezzo * m;
        return true;
    }
    // The unit is neither of the item's two: nothing to convert.
    unitaAlt.clear();
    quantitaAlt = 0;
    prezzoAlt = 0;
    return false;
}

namespace {

// What an item's weights are read from, kept per item while a MemoriaLetture is open: a run
// that loads or generates documents reads each item once, not once per row.
struct PesiArticolo
{
    QString unita2;
    // The weights and the volume refer to one first unit; the multiplier brings them to the
    // second.
    double moltiplicatore = 0, pesoNetto = 0, pesoLordo = 0, volume = 0;
    bool mancante = false; // no such item: a reference row's code, a deleted item
};

// The order matters: both readers take the unit first, then the four numbers in the order pesiDa
// expects.
const QString ColonnePesi = QStringLiteral(
    "\"Unità di Misura 2\", \"Moltiplicatore\", \"Peso Netto\", \"Peso Lordo\", \"Volume\"");

QString chiavePesi(const QString &articolo)
{
    // The prefix keeps these entries apart from others in the same memory. Trimming and folding
    // make " AB1 " and "ab1" one entry.
    return QStringLiteral("PesiArticolo\x01") + articolo.trimmed().toCaseFolded();
}

// `numero(0..3)`: the multiplier, the net and gross weights and the volume.
PesiArticolo pesiDa(const std::function<double(int)> &numero, const QString &unita2)
{
    // The last field is left out and so stays false: the item exists.
    return {unita2, numero(0), numero(1), numero(2), numero(3)};
}

} // namespace

// Optional step before many calls of GetPesiVolumeArticolo: with no memory open, or after a
// failure, those calls read for themselves.
void PrecaricaPesiArticoli(DatabaseAzienda &db, const QStringList &articoli)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db);
    if (!memoria)
        return;
    QStringList mancanti;
    QSet<QString> visti;
    for (const QString &a : articoli) {
        const QString chiave = chiavePesi(a);
        // Skips blank codes, repeated ones and those already kept, including those kept as
        // missing.
        if (a.trimmed().isEmpty() || visti.contains(chiave) || memoria->trova<PesiArticolo>(chiave))
            continue;
        visti.insert(chiave);
        mancanti << a.trimmed();
    }
    // A few hundred codes a statement: well inside either engine's limit of bound values.
    constexpr qsizetype Blocco = 500;
    // Each block is stored before the next is read, so a failure further on loses only what
    // follows.
    for (qsizetype i = 0; i < mancanti.size(); i += Blocco) {
        const QStringList parte = mancanti.mid(i, Blocco);
        QStringList segnaposti(parte.size(), QStringLiteral("?"));
        QVariantList valori;
        for (const QString &c : parte)
            valori << c;
        const quint64 fallite = IstruzioniFallite();
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\", %1 FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                     "Articolo\" IN (%2)")
                          .arg(ColonnePesi, segnaposti.join(QLatin1Char(','))),
                      valori))
            return;
        // Held aside until the answer is known to be whole.
        QList<std::pair<QString, PesiArticolo>> letti;
        while (q.next()) {
            // Code and unit take columns 0 and 1, so number 0, the multiplier, is in column 2.
            const auto numero = [&q](int c) { return RigaLetta({q.valore(c + 2)}, {TipoColonna::Doppio}).N(0); };
            letti.append({chiavePesi(q.valore(0).toString()), pesiDa(numero, q.valore(1).toString())});
        }
        // Kept only from a whole answer, a code the answer lacks as no item: it is not asked again.
        if (IstruzioniFallite() != fallite)
            return;
        QSet<QString> trovati;
        for (auto &[chiave, pesi] : letti) {
            trovati.insert(chiave);
            memoria->conserva(chiave, std::move(pesi));
        }
        for (const QString &c : parte)
            if (const QString chiave = chiavePesi(c); !trovati.contains(chiave))
                memoria->conserva(chiave, PesiArticolo{{}, 0, 0, 0, 0, true});
    }
}

bool GetPesiVolumeArticolo(DatabaseAzienda &db,
                           const QString &articolo,
                           const QString &unita,
                           double &pesoNetto,
                           double &pesoLordo,
                           double &volume)
{
    // Zeroed first, so that a false return leaves no old values behind.
    pesoNetto = pesoLordo = volume = 0;
    MemoriaLetture *memoria = MemoriaLetture::di(db);
    const QString chiave = memoria ? chiavePesi(articolo) : QString();
    const PesiArticolo *conservati = memoria ? memoria->trova<PesiArticolo>(chiave) : nullptr;
    PesiArticolo letti;
    if (!conservati) {
        const quint64 fallite = IstruzioniFallite();
        const auto r = RicercaChiave::interroga(
            db,
            QStringLiteral("SELECT %1 FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?").arg(ColonnePesi),
            {articolo},
            TabellaArticoli);
        // Not kept as missing: unlike PrecaricaPesiArticoli, this path does not tell an absent
        // item from a failed read.
        if (!r)
            return false;
        // Here only the unit comes before the numbers, so they start at column 1.
        letti = pesiDa([&r](int c) { return r->N(c + 1); }, r->VT(0));
        if (memoria && IstruzioniFallite() == fallite)
            memoria->conserva(chiave, letti);
    }
    if (conservati && conservati->mancante)
        return false; // as a read that finds no row
    const PesiArticolo &p = conservati ? *conservati : letti;
    // For the second unit the values are divided: a net weight of 12 with multiplier 4 gives 3.
    // For any other unit they are returned as stored. A zero multiplier leaves the zeros set
    // above, and the result is still true.
    const double divisore = unita == p.unita2 ? p.moltiplicatore : 1;
    if (divisore != 0) {
        pesoNetto = p.pesoNetto / divisore;
        pesoLordo = p.pesoLordo / divisore;
        volume = p.volume / divisore;
    }
    return true;
}

bool EsisteStrutturaCodici(DatabaseAzienda &db)
{
    // One row is enough to answer; a table with no rows counts as no structure.
    return RicercaChiave::interroga(db, QStringLiteral("SELECT 1 FROM \"Struttura codici\" LIMIT 1"), {}).has_value();
}
