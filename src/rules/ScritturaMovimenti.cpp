#include "rules/ScritturaMovimenti.h"

#include "core/ricerche/ScritturaChiave.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"

#include <QHash>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <vector>

QList<RigaMagazzino> LeggiMovimentoMagazzino(DatabaseAzienda &db, qint32 numero, bool *ok)
{
    QList<RigaMagazzino> righe;
    Query q(db);
    const bool riuscita = q.esegui(QStringLiteral(
                                       "SELECT %1 FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                       "ORDER BY \"Numero Riga\"")
                                       .arg(RigaMagazzino::elencoColonne()),
                                   {numero});
    if (riuscita)
        while (q.next())
            righe.append(RigaMagazzino::daRecord(q.qt().record()));
    if (ok)
        *ok = riuscita;
    return righe;
}

namespace {

QString inserimentoRiga(const QStringList &colonne)
{
    QStringList nomi, segni;
    for (const auto &c : colonne) {
        nomi << QLatin1Char('"') + c + QLatin1Char('"');
        segni << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (%1) VALUES (%2)")
        .arg(nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")));
}

} // namespace

bool InserisciRigaMagazzino(DatabaseAzienda &db, const RigaMagazzino &riga)
{
    Query &q = istruzionePreparata(db, inserimentoRiga(riga.colonne()));
    return eseguiPreparata(db, q, riga.valori());
}

namespace {

// The fixed columns of a ledger row (RigaMagazzino::colonne() without `altri`) as the schema
// declares them, for the checks of texts written straight from the row's fields.
struct ColonneRigaLedger
{
    QStringList nomi;
    QList<const Colonna *> colonne;
};

const ColonneRigaLedger &colonneRigaLedger()
{
    static const ColonneRigaLedger c = [] {
        ColonneRigaLedger l;
        l.nomi = RigaMagazzino().colonne();
        const Tabella *t = Schema::programma().tabella(QStringLiteral("Movimenti Magazzino"));
        for (const auto &n : std::as_const(l.nomi))
            l.colonne << (t ? t->colonna(n) : nullptr);
        return l;
    }();
    return c;
}

// A text against its column. A text that fits a text column, the usual case, is passed without
// making a value of it; anything else goes through the general check, which words the refusal.
ErroreDb verificaTestoColonna(const Colonna *c, const QString &testo)
{
    if (c && c->tipo == TipoColonna::Testo && (c->dimensione <= 0 || testo.size() <= c->dimensione)
        && !testo.contains(QChar(0)))
        return {};
    return ScritturaChiave::verificaValore(c, testo.isEmpty() ? QVariant(QString(QLatin1String(""))) : QVariant(testo));
}

// A text of the row's field `i` against its column, its column found once for all rows.
ErroreDb verificaTestoRiga(int i, const QString &testo)
{
    return verificaTestoColonna(colonneRigaLedger().colonne.at(i), testo);
}

// What RigaMagazzino::valori() gives, field by field, to `scrivi(i, testo)` for each text
// (written as the empty text when empty, never Null) and to the typed calls of `w` for the
// rest. `w` takes the forms CopiaPostgres takes; the values come out as valori() bound through
// CopiaPostgres::valore() would write them.
template<class Scrittore>
void campiRiga(const RigaMagazzino &r, Scrittore &w)
{
    int i = 0;
    const auto t = [&](const QString &x) { w.testo(i++, x); };
    const auto n = [&](qint64 x) {
        w.intero(x);
        ++i;
    };
    const auto d = [&](double x) {
        w.numero(x);
        ++i;
    };
    const auto g = [&](const QDate &x) {
        w.data(x);
        ++i;
    };
    n(r.numeroMovimento);
    n(r.numeroRiga);
    n(r.numero);
    t(r.serie.trimmed());
    t(r.tipoDocumento);
    n(r.storno ? 1 : 0);
    t(r.deposito);
    g(r.dataRegistrazione);
    g(r.dataDocumento);
    t(r.causale);
    t(r.descrizioneCausale);
    t(r.tipoCliFor);
    t(r.controparte);
    t(r.ragioneSociale);
    t(r.codiceValuta);
    d(r.cambio == 0 ? 1.0 : r.cambio);
    t(r.note);
    t(r.libero1);
    n(r.numeroMovimentoCollegato);
    t(r.articolo);
    t(r.descrizione);
    t(r.descrizione2);
    t(r.unitaMisura);
    d(r.quantita);
    d(r.moltiplicatore);
    d(r.prezzoUnitario);
    t(r.codiceIva);
    n(r.importo.grezzo());
    n(r.scorporoIva ? 1 : 0);
    d(r.sconto1);
    d(r.sconto2);
    t(r.lotto);
    t(r.tipoOrim);
    n(r.numeroOrim);
    t(r.serieOrim);
    n(r.rigaOrim);
    d(r.quantitaEvasa);
    if (r.statoRigo.isNull()) {
        w.nullo();
        ++i;
    } else {
        w.testoNullo(i++, r.statoRigo);
    }
    n(r.numeroODP);
}

// The checks of a row's texts, as campiRiga() gives them.
struct VerificaTestiRiga
{
    ErroreDb errore;
    void testo(int i, const QString &x)
    {
        if (!errore)
            errore = verificaTestoRiga(i, x);
    }
    void testoNullo(int i, const QString &x) { testo(i, x); }
    void intero(qint64) {}
    void numero(double) {}
    void data(const QDate &) {}
    void nullo() {}
};

// A row's fields into a COPY stream; each date converted for the engine once.
struct CopiaCampiRiga
{
    DatabaseAzienda &db;
    CopiaPostgres &copia;
    QHash<QDate, QString> date;

    void testo(int, const QString &x) { copia.testo(x.isEmpty() ? QStringView(u"") : QStringView(x)); }
    void testoNullo(int, const QString &x) { copia.testo(x); }
    void intero(qint64 x) { copia.intero(x); }
    void numero(double x) { copia.numero(x); }
    void nullo() { copia.nullo(); }
    void data(const QDate &x)
    {
        if (!x.isValid()) {
            copia.nullo();
            return;
        }
        auto it = date.constFind(x);
        if (it == date.cend())
            it = date.insert(x, db.dialetto().valorePerDb(QVariant(x)).toString());
        copia.testo(*it);
    }
};

// A row's fields bound to a native statement from its first "?" on, as valori() bound one by
// one would bind them; a date converted for the engine once while the rows repeat it.
struct LegaCampiRiga
{
    DatabaseAzienda &db;
    IstruzioneNativa *q = nullptr;
    int k = 0;
    QDate ultimaData;
    QString testoData;

    void testo(int, const QString &x) { q->bindTesto(k++, x.isEmpty() ? QStringView(u"") : QStringView(x)); }
    void testoNullo(int, const QString &x) { q->bindTesto(k++, x); }
    void intero(qint64 x) { q->bindIntero(k++, x); }
    void numero(double x) { q->bindNumero(k++, x); }
    void nullo() { q->bindNullo(k++); }
    void data(const QDate &x)
    {
        if (!x.isValid()) {
            q->bindNullo(k++);
            return;
        }
        if (x != ultimaData) {
            ultimaData = x;
            testoData = db.dialetto().valorePerDb(QVariant(x)).toString();
        }
        q->bindTesto(k++, testoData);
    }
};

// Every text of a row against its column (width, NUL), with the field's own message.
ErroreDb verificaTesti(const RigaMagazzino &r)
{
    VerificaTestiRiga v;
    campiRiga(r, v);
    if (v.errore)
        return v.errore;
    // The other columns found once by name.
    thread_local QHash<QString, const Colonna *> altre;
    const Tabella *t = nullptr;
    for (auto it = r.altri.cbegin(); it != r.altri.cend(); ++it) {
        if (it->typeId() != QMetaType::QString)
            continue;
        auto c = altre.constFind(it.key());
        if (c == altre.constEnd()) {
            if (!t)
                t = Schema::programma().tabella(QStringLiteral("Movimenti Magazzino"));
            c = altre.insert(it.key(), t ? t->colonna(it.key()) : nullptr);
        }
        if (ErroreDb e = verificaTestoColonna(*c, *static_cast<const QString *>(it->constData())))
            return e;
    }
    return {};
}

// The embedded engine: one statement per run of rows with the same other columns, kept with
// the connection for the next save, each row bound straight from its fields (Qt's binding of
// some fifty values a row cost more than the insert itself, and a list of values per row most
// of what was left). A row a statement: inside a transaction SQLite keeps a journal of every
// page a multi-row statement changes, which cost more than it saved.
bool inserisciNative(DatabaseAzienda &db, const QList<RigaMagazzino> &righe)
{
    LegaCampiRiga campi{db, nullptr, 0, {}, {}};
    qsizetype i = 0;
    while (i < righe.size()) {
        const RigaMagazzino &prima = righe.at(i);
        const QStringList altri = prima.altri.keys();
        // Save after save the same columns: their text is built again only when they change.
        thread_local QStringList ultimeColonne;
        thread_local QString ultimoTesto;
        if (const QStringList colonne = prima.colonne(); colonne != ultimeColonne) {
            ultimoTesto = inserimentoRiga(colonne);
            ultimeColonne = colonne;
        }
        const QString sql = ultimoTesto;
        const std::shared_ptr<IstruzioneNativa> q = IstruzioneNativaConservata(db, sql);
        if (!q)
            return false;
        campi.q = q.get();
        // The same other columns, whichever order their hashes keep them in.
        const auto stessiAltri = [&altri](const RigaMagazzino &r) {
            return r.altri.size() == altri.size()
                   && std::all_of(altri.cbegin(), altri.cend(), [&r](const QString &k) { return r.altri.contains(k); });
        };
        do {
            if (GuastoDiProvaNativo(db, sql))
                return false;
            const RigaMagazzino &r = righe.at(i);
            campi.k = 0;
            campiRiga(r, campi);
            for (const QString &c : altri) {
                const QVariant x = r.altri.value(c);
                if (x.typeId() == QMetaType::QString && x.toString().isEmpty())
                    q->bindTesto(campi.k++, u"");
                else
                    q->bindValore(campi.k++, x);
            }
            const bool ok = q->esegui();
            q->reset();
            if (!ok)
                return false;
            ++i;
        } while (i < righe.size() && stessiAltri(righe.at(i)));
    }
    return true;
}

// A server's rows in one COPY per run of rows with the same columns, written straight from
// their fields: a closing writes hundreds of thousands, and a list of values per row cost more
// than the rest of the write. With `inSospeso` the last COPY is left there still answering.
bool inserisciConCopia(DatabaseAzienda &db,
                       const QList<RigaMagazzino> &righe,
                       std::unique_ptr<CopiaPostgres> *inSospeso = nullptr)
{
    // Every text against its column first (width, NUL), before anything is written.
    for (const auto &r : righe) {
        if (const ErroreDb e = verificaTesti(r)) {
            db.impostaErrore(e);
            return false;
        }
    }
    qsizetype i = 0;
    while (i < righe.size()) {
        const QStringList nomi = righe.at(i).colonne();
        // The other columns in the order the stream names them; the next rows of the stream hold
        // the same ones, whichever order their hashes keep them in.
        const QStringList altri = nomi.mid(colonneRigaLedger().nomi.size());
        const auto stessiAltri = [&altri](const RigaMagazzino &r) {
            return r.altri.size() == altri.size()
                   && std::all_of(altri.cbegin(), altri.cend(), [&r](const QString &k) { return r.altri.contains(k); });
        };
        // A test's fault hook sees it as the insert it stands for, before any row is sent.
        if (GuastoDiProvaNativo(db, inserimentoRiga(nomi) + QStringLiteral(" (COPY)")))
            return false;
        auto copia = std::make_unique<CopiaPostgres>(db, QStringLiteral("Movimenti Magazzino"), nomi);
        // Many rows (a year-end's openings) are stored a piece at a time while the next are cut.
        copia->inviaMentreScrive();
        // The server readies the COPY while the rows are cut.
        copia->avvia();
        CopiaCampiRiga campi{db, *copia, {}};
        do {
            // Straight from the fields, as valori() through CopiaPostgres::valore() would write them.
            const RigaMagazzino &r = righe.at(i);
            campiRiga(r, campi);
            for (const QString &c : altri) {
                const QVariant x = r.altri.value(c);
                if (x.typeId() == QMetaType::QString && x.toString().isEmpty())
                    copia->testo(u"");
                else
                    copia->valore(x);
            }
            copia->fineRiga();
            ++i;
        } while (i < righe.size() && stessiAltri(righe.at(i)));
        if (inSospeso && i >= righe.size()) {
            copia->spedisci();
            if (!copia->inAttesa())
                return copia->esito();
            *inSospeso = std::move(copia);
            return true;
        }
        if (!copia->chiudi())
            return false;
    }
    return true;
}

} // namespace

namespace {

bool inserisciRighe(DatabaseAzienda &db, const QList<RigaMagazzino> &righe, std::unique_ptr<CopiaPostgres> *inSospeso)
{
    const bool nativa = IstruzioneNativa::disponibile(db);
    // A server takes the rows in COPY streams: no statement text to build or parse, no value
    // escaped twice. One round trip per row is most of a save's time over a network.
    if (!nativa && db.motore() != MotoreDb::Sqlite && righe.size() >= 2)
        return inserisciConCopia(db, righe, inSospeso);
    // Every text against its column first (width, NUL), with the field's own message: the same
    // refusal on both engines, before anything is written.
    for (const auto &r : righe) {
        if (const ErroreDb e = verificaTesti(r)) {
            db.impostaErrore(e);
            return false;
        }
    }
    if (nativa)
        return inserisciNative(db, righe);
    for (const auto &r : righe)
        if (!InserisciRigaMagazzino(db, r))
            return false;
    return true;
}

} // namespace

bool InserisciRigheMagazzino(DatabaseAzienda &db, const QList<RigaMagazzino> &righe)
{
    return inserisciRighe(db, righe, nullptr);
}

bool InserisciRigheMagazzino(DatabaseAzienda &db,
                             const QList<RigaMagazzino> &righe,
                             std::unique_ptr<CopiaPostgres> &inSospeso)
{
    return inserisciRighe(db, righe, &inSospeso);
}

namespace {

// A movement's rows under its number, numbered from 0 with the header of the first row; whether
// its reason stores them.
void NumeraRighe(DatabaseAzienda &db, qint32 numero, QList<RigaMagazzino> &righe, bool &memorizza)
{
    const RigaMagazzino testata = righe.isEmpty() ? RigaMagazzino() : righe.first();
    memorizza = righe.isEmpty() || GetFunzionamentoCausale(db, testata.causale) != QLatin1String("M");
    const QString descrizioneCausale = righe.isEmpty() ? QString() : GetDescrizioneCausale(db, testata.causale);
    const QString serie = testata.serie.trimmed();
    for (int i = 0; i < righe.size(); ++i) {
        RigaMagazzino &r = righe[i];
        r.numeroMovimento = numero;
        r.numeroRiga = i;
        r.tipoDocumento = QStringLiteral("M");
        r.numero = testata.numero;
        r.serie = serie;
        r.storno = testata.storno;
        r.deposito = testata.deposito;
        r.dataRegistrazione = testata.dataRegistrazione;
        r.dataDocumento = testata.dataDocumento;
        r.causale = testata.causale;
        r.descrizioneCausale = descrizioneCausale;
        r.tipoCliFor = testata.tipoCliFor;
        r.controparte = testata.controparte;
        r.ragioneSociale = testata.ragioneSociale;
        r.codiceValuta = testata.codiceValuta;
        r.cambio = testata.cambio == 0 ? 1 : testata.cambio;
        r.note = testata.note;
        r.libero1 = testata.libero1;
    }
}

} // namespace

std::optional<qint32> SalvaMovimentoMagazzino(DatabaseAzienda &db,
                                              std::optional<qint32> numero,
                                              QList<RigaMagazzino> righe,
                                              std::optional<qint32> token)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return std::nullopt;
    DestinazioneProgressivi dove;
    dove.token = token;
    if (numero) {
        bool ok = false;
        const auto vecchie = LeggiMovimentoMagazzino(db, *numero, &ok);
        if (!ok)
            return std::nullopt;
        if (!ApplicaMovimentiAProgressivi(db, vecchie, true, dove))
            return std::nullopt;
        Query d(db);
        if (!d.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ?"), {*numero}))
            return std::nullopt;
    } else {
        numero = GetNuovoNumeroMovimento(db);
        if (!numero)
            return std::nullopt;
    }
    bool memorizza = true;
    NumeraRighe(db, *numero, righe, memorizza);
    // A block of rows to a statement where each statement is a round trip to a server.
    if ((memorizza && !InserisciRigheMagazzino(db, righe)) || !ApplicaMovimentiAProgressivi(db, righe, false, dove))
        return std::nullopt;
    if (!tr.commit())
        return std::nullopt;
    return numero;
}

namespace {

std::optional<QList<qint32>> salvaMovimenti(DatabaseAzienda &db, QList<QList<RigaMagazzino>> movimenti, bool uniche)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return std::nullopt;
    QList<qint32> numeri;
    // Each movement's rows are numbered where they lie and applied from there, never copied
    // or moved: a year-end closing writes hundreds of thousands.
    std::vector<const RigaMagazzino *> tutte;
    qsizetype quante = 0;
    for (const auto &righe : std::as_const(movimenti))
        quante += righe.size();
    tutte.reserve(size_t(quante));
    for (QList<RigaMagazzino> &righe : movimenti) {
        // Each number follows the rows stored before it.
        const std::optional<qint32> numero = GetNuovoNumeroMovimento(db);
        if (!numero)
            return std::nullopt;
        bool memorizza = true;
        NumeraRighe(db, *numero, righe, memorizza);
        if (memorizza && !InserisciRigheMagazzino(db, righe))
            return std::nullopt;
        numeri << *numero;
        for (const auto &r : std::as_const(righe))
            tutte.push_back(&r);
    }
    if (!(uniche ? ApplicaRigheUnicheAProgressivi(db, tutte) : ApplicaRigheAProgressivi(db, tutte, false, {}))
        || !tr.commit())
        return std::nullopt;
    return numeri;
}

} // namespace

std::optional<QList<qint32>> SalvaMovimentiMagazzino(DatabaseAzienda &db, QList<QList<RigaMagazzino>> movimenti)
{
    return salvaMovimenti(db, std::move(movimenti), false);
}

std::optional<QList<qint32>> SalvaMovimentiDiApertura(DatabaseAzienda &db, QList<QList<RigaMagazzino>> movimenti)
{
    return salvaMovimenti(db, std::move(movimenti), true);
}

bool EliminaMovimentoMagazzino(DatabaseAzienda &db, qint32 numero, std::optional<qint32> token)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    DestinazioneProgressivi dove;
    dove.token = token;
    bool ok = false;
    const auto righe = LeggiMovimentoMagazzino(db, numero, &ok);
    if (!ok)
        return false;
    for (const auto &r : righe)
        if (!ApplicaMovimentoAProgressivi(db, r, true, dove))
            return false;
    Query d(db);
    if (!d.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ?"), {numero}))
        return false;
    return tr.commit();
}
