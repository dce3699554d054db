/*
 * Keeps stock rows, fulfilled quantities and commitment headers in step with a document being
 * saved or deleted. A save first reverses what the document recorded earlier and then rebuilds it
 * from the current lines, so an edit is never worked out as a difference. The reversal finds its
 * rows by linked movement, type 'M' and NotaMovimentoEvasione, values that rigaEvasione writes;
 * changing one side alone would leave old rows unreversed. Work stops at the first failure with
 * earlier writes still in place, so the caller must roll back on false.
 */
#include "documents/EvasioneImpegni.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "documents/CausaliEvasione.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicercheDocumenti.h"
#include "rules/RigheDocumenti.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/SerieDocumenti.h"

#include <QHash>
#include <QSqlRecord>

#include <cmath>

namespace {

const QString TabellaImpegni = QStringLiteral("Impegni da Clienti");

// Key of a commitment in the hashes below, such as "15|A". The series goes through ValoreSerie
// here as in the queries, so lookups and inserts must both build the key with this function.
QString chiaveImpegno(qint64 numero, const QString &serie)
{
    return QString::number(numero) + QLatin1Char('|') + ValoreSerie(serie);
}

// The commitment row's multiplier, 1 when empty or 0; nullopt when the row is gone.
std::optional<double> moltiplicatoreImpegno(DatabaseAzienda &db, qint64 numero, const QString &serie, int riga, bool &ok)
{
    const QString s = ValoreSerie(serie);
    Query q(db);
    ok = q.esegui(QStringLiteral("SELECT \"moltiplicatore\" FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 "
                                 "AND \"Numero Riga\" = ? AND \"Tipo documento\" = 'I'")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {double(numero), s, riga});
    // Both cases return nullopt; only `ok` tells a failed query from a row that is gone, so
    // callers must test it first.
    if (!ok || !q.next())
        return std::nullopt;
    const double m = q.numero(QStringLiteral("moltiplicatore"));
    return m == 0 ? 1.0 : m;
}

// The delivered quantity in the commitment row's unit added to (or, negative, taken from) its
// stored fulfilled quantity: two workstations fulfilling one row both count.
bool aggiungiEvasa(DatabaseAzienda &db, qint64 numero, const QString &serie, int riga, double quantita, double molt)
{
    bool ok = true;
    const auto ro = moltiplicatoreImpegno(db, numero, serie, riga, ok);
    if (!ok)
        return false;
    if (!ro)
        return true; // a commitment row no longer there is skipped
    // A zero multiplier counts as 1, which also keeps the division below defined.
    const double rg = molt == 0 ? 1 : molt;
    const QString s = ValoreSerie(serie);
    Query u(db);
    // The sum is made by the database on the stored value, and COALESCE lets an empty quantity
    // start from 0. With quantity 10, document multiplier 2 and commitment multiplier 4, the
    // amount added is 10 / 2 * 4 = 20.
    return u.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = COALESCE(\"Quantità "
                                   "Evasa\", 0) + ? WHERE \"Numero\" = ? AND %1 AND \"Numero Riga\" = ? AND "
                                   "\"Tipo documento\" = 'I'")
                        .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                    {quantita / rg * *ro, double(numero), s, riga});
}

// Stamps the commitment header with the two values derived from the token. Token 0 means no stamp
// is wanted and counts as success.
bool marcaImpegno(DatabaseAzienda &db, qint64 numero, const QString &serie, qint32 token)
{
    if (token == 0)
        return true;
    const QString s = ValoreSerie(serie);
    const QVariantList marca = ValoriMarca(token);
    Query u(db);
    return u.esegui(QStringLiteral("UPDATE \"%1\" SET \"hWnd\" = ?, \"ClientName\" = ? WHERE \"Numero\" = ? AND %2")
                        .arg(TabellaImpegni, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                    {marca.value(0), marca.value(1), double(numero), s});
}

// Applies the rows to the stock progressives, or takes them back when `inverti` is true. A failure
// is shown to the user here, so callers only need to pass it on.
bool applica(DatabaseAzienda &db, const QList<RigaMagazzino> &righe, bool inverti, qint32 token, const QString &titolo)
{
    DestinazioneProgressivi dove;
    dove.token = token;
    if (ApplicaMovimentiAProgressivi(db, righe, inverti, dove))
        return true;
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore durante la movimentazione del magazzino."), titolo, Avvisi::Icona::Avviso);
    return false;
}

// Undone: the rows of the fulfilment linked to the movement; nullopt on an error, else whether
// there was one.
std::optional<bool> storna(DatabaseAzienda &db, qint32 movimentoDocumento, qint32 token, const QString &titolo)
{
    // With no movement number there is nothing to look up, which is reported as "none found"
    // rather than as an error.
    if (movimentoDocumento == 0)
        return false;
    // The rows are read in full before any write, because the steps below need their quantities
    // and origins and the last one deletes them.
    QList<RigaMagazzino> vecchie;
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE \"NumeroMovimentoColl\" = ? AND "
                                     "\"Tipo documento\" = 'M' AND \"Note movimento\" = ? "
                                     "ORDER BY \"Numero Movimento\", \"Numero Riga\"")
                          .arg(RigaMagazzino::elencoColonne()),
                      {movimentoDocumento, NotaMovimentoEvasione}))
            return std::nullopt;
        while (q.next())
            vecchie << RigaMagazzino::daRecord(q.qt().record());
    }
    if (vecchie.isEmpty())
        return false;
    if (!applica(db, vecchie, true, token, titolo))
        return std::nullopt;
    // The negated quantity passes through the same conversion as when it was added, so the two
    // cancel as long as the multipliers are unchanged. Rows without an origin number touch no
    // commitment.
    for (const RigaMagazzino &m : std::as_const(vecchie))
        if (m.numeroOrim != 0
            && (!aggiungiEvasa(db, m.numeroOrim, m.serieOrim, m.rigaOrim, -m.quantita, m.moltiplicatore)
                || !marcaImpegno(db, m.numeroOrim, m.serieOrim, token)))
            return std::nullopt;
    // Same filter as the SELECT above, so the rows removed are those just reversed.
    Query d(db);
    if (!d.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"NumeroMovimentoColl\" = ? AND "
                                 "\"Tipo documento\" = 'M' AND \"Note movimento\" = ?"),
                  {movimentoDocumento, NotaMovimentoEvasione}))
        return std::nullopt;
    return true;
}

// Builds a stock row from the document header and one of its lines. Movement number, row number
// and reason are not set here; the caller fills them in, since they depend on the whole set of
// rows.
RigaMagazzino rigaEvasione(const TestataDocumento &t, const RigaDocumento &r)
{
    RigaMagazzino m;
    m.numero = t.numero;
    m.serie = ValoreSerie(t.serie);
    m.tipoDocumento = QStringLiteral("M");
    m.storno = false;
    m.dataRegistrazione = t.data;
    m.dataDocumento = t.data;
    // Any type other than "C" or "F" is stored as empty.
    m.tipoCliFor = (t.tipoCliFor == QLatin1String("C") || t.tipoCliFor == QLatin1String("F")) ? t.tipoCliFor
                                                                                              : QString();
    m.deposito = t.deposito;
    m.controparte = t.controparte;
    m.ragioneSociale = t.ragioneSociale;
    m.codiceValuta = t.valuta;
    // A rate of 0 is stored as 1.
    m.cambio = t.cambio == 0 ? 1 : t.cambio;
    m.note = NotaMovimentoEvasione;
    m.libero1 = QString();
    // This link, with the type and the note set above, is what storna searches by.
    m.numeroMovimentoCollegato = t.numeroMovimento;
    m.articolo = r.articolo.trimmed();
    m.descrizione = r.descrizione.trimmed();
    m.descrizione2 = r.descrizione2.trimmed();
    m.unitaMisura = r.unitaMisura.trimmed();
    m.quantita = r.quantita;
    m.moltiplicatore = r.moltiplicatore;
    m.lotto = r.lotto.trimmed();
    m.statoRigo = QStringLiteral("0");
    m.importo = r.importo;
    m.prezzoUnitario = r.prezzo.toDouble();
    m.codiceIva = r.codiceIva.trimmed();
    m.sconto1 = r.sconto1;
    m.sconto2 = r.sconto2;
    m.scorporoIva = t.scorporoIva;
    m.tipoOrim = r.tipoOrigine.trimmed();
    // Number, series and row of the origin are read back by storna to find which commitment row to
    // lower.
    m.numeroOrim = r.numeroOrigine;
    m.serieOrim = ValoreSerie(r.serieOrigine);
    m.rigaOrim = r.rigaOrigine;
    m.altri = {{QStringLiteral("Contropartita"), r.contropartita.trimmed()},
               {QStringLiteral("Perc Provvigioni"), r.provvigione},
               {QStringLiteral("Perc Provvigioni Sub"), r.provvigioneSub},
               {QStringLiteral("Flag Schede"), r.flagSchede ? QStringLiteral("S") : QStringLiteral("")},
               {QStringLiteral("Flag Elaborato Scontrini"), r.elaboratoScontrini ? 1 : 0},
               {QStringLiteral("Prezzo Unitario Roro"), 0.0},
               {QStringLiteral("1°sconto Roro"), 0.0},
               {QStringLiteral("2°sconto Roro"), 0.0},
               {QStringLiteral("Libero2"), r.libero2.trimmed()},
               {QStringLiteral("Libero3"), r.libero3.trimmed()}};
    return m;
}

} // namespace

// Finding nothing to undo is a success; only an error gives false.
bool StornaEvasioneImpegni(DatabaseAzienda &db, qint32 movimentoDocumento, qint32 token, const QString &titolo)
{
    return storna(db, movimentoDocumento, token, titolo).has_value();
}

bool AggiornaEvasioneImpegni(DatabaseAzienda &db,
                             const TestataDocumento &t,
                             const QList<RigaDocumento> &righe,
                             bool registra,
                             qint32 token,
                             const QString &titolo)
{
    // The old fulfilment goes first, so the quantities added further down start from values
    // without it.
    const auto stornata = storna(db, t.numeroMovimento, token, titolo);
    if (!stornata)
        return false;
    // With `registra` false, a document that had no fulfilment stays without one, while one just
    // reversed must be recorded again or the reversal would lose it.
    if (!registra && !*stornata)
        return true;
    QList<const RigaDocumento *> evase;
    // Lines with no origin number come from no commitment and are left out. The pointers refer
    // into `righe`, which must stay unchanged until the function ends.
    for (const RigaDocumento &r : righe)
        if (r.numeroOrigine != 0)
            evase << &r;
    if (evase.isEmpty())
        return true;

    // Each commitment's fulfilment reason, all of them known before anything is written; every
    // missing one is named in one message.
    QHash<QString, QString> causaliImpegno;
    for (const RigaDocumento *r : std::as_const(evase)) {
        const QString chiave = chiaveImpegno(r->numeroOrigine, r->serieOrigine);
        // Several lines may come from the same commitment; its reason is looked up once.
        if (!causaliImpegno.contains(chiave))
            causaliImpegno.insert(chiave,
                                  GetCausaleDocumentoOrdine(db,
                                                            QStringLiteral("IMPEGNO"),
                                                            QString::number(r->numeroOrigine),
                                                            ValoreSerie(r->serieOrigine)));
    }
    const QStringList mancanti = CausaliEvasione::impostazioniMancanti(db, causaliImpegno.values(), QString());
    if (!mancanti.isEmpty()) {
        avvisi().beep();
        mostraAvviso(CausaliEvasione::testoMancanti(mancanti, QStringLiteral("Il documento non è stato salvato.")),
                     titolo);
        return false;
    }
    QHash<QString, std::pair<QString, QString>> causali;
    for (auto i = causaliImpegno.cbegin(); i != causaliImpegno.cend(); ++i) {
        const QString evasione = GetCausaleEvasione(db, i.value());
        // An empty fulfilment reason still stops the save, as the rows would otherwise be written
        // without one.
        if (evasione.trimmed().isEmpty())
            return false;
        causali.insert(i.key(), {evasione, GetDescrizioneCausale(db, evasione)});
    }

    // One number serves the whole movement, and it is requested only after the reasons have been
    // resolved.
    const auto numero = GetNuovoNumeroMovimento(db);
    if (!numero)
        return false;
    QList<RigaMagazzino> scritte;
    for (const RigaDocumento *r : std::as_const(evase)) {
        RigaMagazzino m = rigaEvasione(t, *r);
        const auto &c = causali.value(chiaveImpegno(r->numeroOrigine, r->serieOrigine));
        m.numeroMovimento = *numero;
        // The size before the append gives row numbers 0, 1, 2 in document order.
        m.numeroRiga = int(scritte.size());
        m.causale = c.first;
        m.descrizioneCausale = c.second;
        scritte << m;
    }
    // The insert runs only if the progressives were updated.
    if (!applica(db, scritte, false, token, titolo) || !InserisciRigheMagazzino(db, scritte))
        return false;
    // Done line by line, so two lines drawn from the same commitment row both add to it: 3 and 2
    // raise it by 5 when the multipliers are equal.
    for (const RigaDocumento *r : std::as_const(evase))
        if (!aggiungiEvasa(db, r->numeroOrigine, r->serieOrigine, r->rigaOrigine, r->quantita, r->moltiplicatore)
            || !marcaImpegno(db, r->numeroOrigine, r->serieOrigine, token))
            return false;
    return true;
}
