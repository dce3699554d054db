#include "rules/ScritturaMovimenti.h"

#include "core/ricerche/ScritturaChiave.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"

#include <QSqlRecord>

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

// The embedded engine: one statement per run of rows with the same columns, kept with the
// connection for the next save, its values bound straight (Qt's binding of some fifty values a
// row cost more than the insert itself). A row a statement: inside a transaction SQLite keeps a
// journal of every page a multi-row statement changes, which cost more than it saved.
bool inserisciNative(DatabaseAzienda &db, const QList<QStringList> &colonne, const QList<QVariantList> &valori)
{
    qsizetype i = 0;
    while (i < colonne.size()) {
        const QStringList &nomi = colonne.at(i);
        const QString sql = inserimentoRiga(nomi);
        const std::shared_ptr<IstruzioneNativa> q = IstruzioneNativaConservata(db, sql);
        if (!q)
            return false;
        do {
            if (GuastoDiProvaNativo(db, sql))
                return false;
            const QVariantList &v = valori.at(i);
            for (int k = 0; k < v.size(); ++k)
                q->bindValore(k, v.at(k));
            const bool ok = q->esegui();
            q->reset();
            if (!ok)
                return false;
            ++i;
        } while (i < colonne.size() && colonne.at(i) == nomi);
    }
    return true;
}

} // namespace

bool InserisciRigaMagazzino(DatabaseAzienda &db, const RigaMagazzino &riga)
{
    Query &q = istruzionePreparata(db, inserimentoRiga(riga.colonne()));
    return eseguiPreparata(db, q, riga.valori());
}

bool InserisciRigheMagazzino(DatabaseAzienda &db, const QList<RigaMagazzino> &righe)
{
    // Every text against its column first (width, NUL), with the field's own message: the same
    // refusal on both engines, before anything is written.
    QList<QStringList> colonne;
    QList<QVariantList> valori;
    colonne.reserve(righe.size());
    valori.reserve(righe.size());
    for (const auto &r : righe) {
        colonne << r.colonne();
        valori << r.valori();
        const QStringList &c = colonne.last();
        const QVariantList &v = valori.last();
        for (int i = 0; i < c.size() && i < v.size(); ++i) {
            if (v.at(i).typeId() != QMetaType::QString)
                continue;
            if (const ErroreDb e = ScritturaChiave::verificaValore(QStringLiteral("Movimenti Magazzino"),
                                                                   c.at(i),
                                                                   v.at(i))) {
                db.impostaErrore(e);
                return false;
            }
        }
    }
    if (IstruzioneNativa::disponibile(db))
        return inserisciNative(db, colonne, valori);
    // One round trip per row is most of a save's time over a network.
    if (db.motore() == MotoreDb::Sqlite || righe.size() < 2) {
        for (const auto &r : righe)
            if (!InserisciRigaMagazzino(db, r))
                return false;
        return true;
    }
    // A server takes the rows in one COPY per run of rows with the same columns (the extra
    // columns of a row may differ): no statement text to build or parse, no value escaped twice.
    qsizetype i = 0;
    while (i < righe.size()) {
        const QStringList &nomi = colonne.at(i);
        CopiaPostgres copia(db, QStringLiteral("Movimenti Magazzino"), nomi);
        do {
            for (const QVariant &v : valori.at(i))
                copia.valore(v);
            copia.fineRiga();
            ++i;
        } while (i < righe.size() && colonne.at(i) == nomi);
        // A test's fault hook sees it as the insert it stands for.
        if (GuastoDiProvaNativo(db, inserimentoRiga(nomi) + QStringLiteral(" (COPY)")) || !copia.chiudi())
            return false;
    }
    return true;
}

namespace {

// A movement's rows under its number, numbered from 0 with the header of the first row; whether
// its reason stores them.
void NumeraRighe(DatabaseAzienda &db, qint32 numero, QList<RigaMagazzino> &righe, bool &memorizza)
{
    const RigaMagazzino testata = righe.isEmpty() ? RigaMagazzino() : righe.first();
    memorizza = righe.isEmpty() || GetFunzionamentoCausale(db, testata.causale) != QLatin1String("M");
    const QString descrizioneCausale = righe.isEmpty() ? QString() : GetDescrizioneCausale(db, testata.causale);
    for (int i = 0; i < righe.size(); ++i) {
        RigaMagazzino &r = righe[i];
        r.numeroMovimento = numero;
        r.numeroRiga = i;
        r.tipoDocumento = QStringLiteral("M");
        r.numero = testata.numero;
        r.serie = testata.serie.trimmed();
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

std::optional<QList<qint32>> SalvaMovimentiMagazzino(DatabaseAzienda &db, const QList<QList<RigaMagazzino>> &movimenti)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return std::nullopt;
    QList<qint32> numeri;
    QList<RigaMagazzino> tutte;
    for (QList<RigaMagazzino> righe : movimenti) {
        // Each number follows the rows stored before it.
        const std::optional<qint32> numero = GetNuovoNumeroMovimento(db);
        if (!numero)
            return std::nullopt;
        bool memorizza = true;
        NumeraRighe(db, *numero, righe, memorizza);
        if (memorizza && !InserisciRigheMagazzino(db, righe))
            return std::nullopt;
        numeri << *numero;
        tutte << righe;
    }
    if (!ApplicaMovimentiAProgressivi(db, tutte, false, {}) || !tr.commit())
        return std::nullopt;
    return numeri;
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
