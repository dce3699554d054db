/*
 * Turns quotes into customer orders in two separate steps. The planning step picks quotes by
 * customer, number, date and series, gives consecutive quotes of one customer the same order
 * number and writes one plan line per quote. The loading step copies one quote into an order held
 * in memory and lists the ledger rows it took, with the state each had when read. Neither step
 * saves the order or marks a quote row: the list is what the save transaction needs to do the
 * marking. The two text builders compose reference lines of the kind the loading step places above
 * the quote's rows.
 */
#include "documents/ImpegniDaPreventivi.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/RicercheContabili.h"
#include "documents/DocumentiDaImpegni.h"
#include "documents/DocumentoVendita.h"
#include "documents/FattureDaDdt.h"
#include "documents/RigheDocumento.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/PianiGenerazione.h"
#include "documents/TipiDocumento.h"
#include "documents/RiferimentiDocumento.h"
#include "rules/RicercheDocumenti.h"
#include "rules/RigheDocumenti.h"
#include "rules/SerieDocumenti.h"

namespace impegni_da_preventivi {

// A text that is no date is left out.
QString dataBreve(const QString &testo)
{
    return DataBreveRiferimento(testo).value_or(QString());
}

// Blank text counts as success and adds no row, so false means only that the document refused the
// row.
bool riferimento(DocumentoVendita &doc, const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return true;
    return doc.inserisciRiga(RigaRiferimento(testo), -1, true);
}

// One ledger row of a quote, with its key and the trimmed state that is compared again when the
// row is marked.
struct RigaPreventivoLetta
{
    qint32 movimento = 0;
    int riga = 0;
    QString stato;
};

// The quote's ledger rows in the order the document engine reads them.
std::optional<QList<RigaPreventivoLetta>> righeLette(DatabaseAzienda &db, qint64 numero, const QString &serie)
{
    // The same normalised series both shapes the condition and fills its placeholder, so the two
    // cannot disagree.
    const QString s = SerieDocumento(serie);
    Query q(db);
    // A failed query gives nullopt, while a quote without rows gives an empty list. The order
    // matters because CaricaDaPreventivi pairs these rows with the document's by position.
    if (!q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Stato rigo ordine\" FROM "
                                 "\"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 AND \"Tipo documento\" = 'P' "
                                 "ORDER BY \"Numero Riga\"")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s}))
        return std::nullopt;
    QList<RigaPreventivoLetta> righe;
    while (q.next())
        righe.append({qint32(q.intero(QStringLiteral("Numero Movimento"))),
                      int(q.intero(QStringLiteral("Numero Riga"))),
                      q.testo(QStringLiteral("Stato rigo ordine")).trimmed()});
    return righe;
}

} // namespace impegni_da_preventivi

// Returns the number of orders planned, not of plan lines: 0 when no quote qualifies, nullopt when
// a query, a number search or the writing of the plan fails.
std::optional<int> PianificaImpegniDaPreventivi(DatabaseAzienda &db,
                                                const QString &cartellaPiani,
                                                const SelezioneImpegniDaPreventivi &s)
{
    const TipoDocumento *tipo = TrovaTipoDocumento(QStringLiteral("IMPEGNO"));
    // Blank, non-numeric and zero text all parse to 0 and so leave that end of the range at its
    // default.
    const auto limite = [](const QString &testo, qint64 vuoto) {
        const qint64 n = testo.trimmed().toLongLong();
        return n == 0 ? vuoto : n;
    };
    // Pads to six characters, "42" becoming "000042", because the codes are compared as text and
    // must have the width of the default bounds. Longer codes pass unchanged.
    const auto codice = [](const QString &testo, const QString &vuoto) {
        const QString t = testo.trimmed();
        return t.isEmpty() ? vuoto : t.rightJustified(6, QLatin1Char('0'));
    };
    const QDate daData = s.daData.isValid() ? s.daData : QDate(1900, 1, 1);
    const QDate aData = s.aData.isValid() ? s.aData : QDate(3000, 12, 31);
    QString sql = QStringLiteral("SELECT \"Numero\", \"Serie\", \"Data\", \"Codice Cliente\" FROM \"Preventivi\" WHERE "
                                 "\"Tipo cli/for\" = 'C' AND \"Codice Cliente\" BETWEEN ? AND ? AND \"Numero\" "
                                 "BETWEEN ? AND ?");
    // The values follow the order of the placeholders; the series is appended only together with
    // its condition.
    QVariantList valori{codice(s.daCliente, QStringLiteral("000000")),
                        codice(s.aCliente, QStringLiteral("999999")),
                        double(limite(s.daNumero, 0)),
                        double(limite(s.aNumero, 99999999))};
    // A blank series means no filter, so quotes of every series are taken.
    if (!s.serie.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + CondizioneSerie(QStringLiteral("\"Serie\""), s.serie.trimmed());
        valori << s.serie.trimmed();
    }
    // Customer must stay the first sort key: the loop below compares each quote only with the one
    // before, and a scattered customer would be split over several orders.
    sql += QStringLiteral(" ORDER BY \"Codice Cliente\", \"Numero\", \"Serie\", \"Data\"");
    struct Preventivo
    {
        qint64 numero;
        QString serie, cliente;
        QDate data;
    };
    QList<Preventivo> preventivi;
    {
        Query q(db);
        if (!q.esegui(sql, valori))
            return std::nullopt;
        while (q.next()) {
            const QDate d = q.data(QStringLiteral("Data")).date();
            // Dates compared as dates: a stored time of day never drops the last day.
            if (!d.isValid() || d < daData || d > aData)
                continue;
            preventivi.append({qint64(q.numero(QStringLiteral("Numero"))),
                               q.testo(QStringLiteral("Serie")).trimmed(),
                               q.testo(QStringLiteral("Codice Cliente")).trimmed(),
                               d});
        }
    }
    const QString serieImpegni = s.serieImpegni.trimmed();
    // The number is only planned here, not reserved; it is taken when the document is saved.
    auto numero = NumeroDocumentoLibero(db, *tipo, s.numero, serieImpegni);
    if (!numero)
        return std::nullopt;
    QList<QStringList> righe;
    int impegni = 0;
    QString ultimoCliente;
    for (const Preventivo &p : std::as_const(preventivi)) {
        // Skipped before any numbering, so a quote with nothing to take neither uses a number nor
        // starts an order.
        if (!s.tutteLeRighe && ContaRigheDocumentoConfermate(db, p.numero, p.serie, QStringLiteral("P")) == 0)
            continue;
        // A new customer moves to the next number. Starting from 50, with 51 free, quotes of
        // customers 000010, 000010 and 000020 get 50, 50 and 51, and the result is 2. The search
        // starts one higher because nothing is saved yet and 50 would still look free.
        if (impegni > 0 && p.cliente != ultimoCliente) {
            numero = NumeroDocumentoLibero(db, *tipo, *numero + 1, serieImpegni);
            if (!numero)
                return std::nullopt;
        }
        if (impegni == 0 || p.cliente != ultimoCliente)
            ++impegni;
        ultimoCliente = p.cliente;
        // The fields are positional, so their order is part of the plan's format. "C" is the value
        // CaricaDaPreventivi tests for in its row selection; any other, "T" included, takes all
        // rows.
        righe << QStringList{QString::number(*numero),
                             serieImpegni,
                             s.dataImpegni,
                             QString::number(p.numero),
                             p.data.toString(QStringLiteral("dd/MM/yyyy")),
                             s.causale,
                             s.descrizioneCausale,
                             p.cliente,
                             p.serie,
                             s.tutteLeRighe ? QStringLiteral("T") : QStringLiteral("C"),
                             s.prezziNetti ? QStringLiteral("1") : QStringLiteral("0")};
    }
    // Written only once every number is found, so an earlier failure never reaches the plan.
    if (!ScriviPiano(cartellaPiani, TipoPiano::ImpegnoDaPreventivo, righe))
        return std::nullopt;
    return impegni;
}

QString TestoRiferimentoPreventivo(DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &data)
{
    const QString nome = NomeRiferimentoDocumento(db,
                                                  QStringLiteral("Preventivi"),
                                                  numero,
                                                  serie,
                                                  QStringLiteral("Prev."));
    const QString giorno = impegni_da_preventivi::dataBreve(data);
    return nome + numero.trimmed() + FormattaSerieConBarra(serie)
           + (giorno.isEmpty() ? QString() : QStringLiteral(" del ") + giorno);
}

// Gives an empty text when the counterpart has no number of its own, which the loading step then
// turns into no row at all.
QString TestoRiferimentoControparte(DatabaseAzienda &db,
                                    const QString &numero,
                                    const QString &serie,
                                    const QString &tipo)
{
    const QString controparte = GetNumeroDocControparteConPreventivi(db, numero.trimmed(), serie.trimmed(), tipo)
                                    .trimmed();
    if (controparte.isEmpty())
        return {};
    const QString giorno = impegni_da_preventivi::dataBreve(
        GetDataDocControparteConPreventivi(db, numero.trimmed(), serie.trimmed(), tipo));
    return QStringLiteral("V.Rif.") + controparte + (giorno.isEmpty() ? QString() : QStringLiteral(" del ") + giorno);
}

// Everything that can end in NonTrovato or Errore is checked before the order is touched. After
// RigaRifiutata the order may already hold header data, amounts and some rows, so it must not be
// saved. The list in righe is appended to, never cleared, so several quotes can feed one order.
EsitoCaricamentoPreventivo CaricaDaPreventivi(DatabaseAzienda &db,
                                              DocumentoVendita &impegno,
                                              bool caricaDatiTestata,
                                              const QString &numero,
                                              const QString &serie,
                                              const QString &riferimenti,
                                              const QString &selezioneRighe,
                                              bool prezziNetti,
                                              const QString &riferimentiControparte,
                                              QList<RigaSorgente> &righe)
{
    using namespace impegni_da_preventivi;
    bool valido = false;
    const qint64 n = numero.trimmed().toLongLong(&valido);
    if (!valido || n <= 0)
        return EsitoCaricamentoPreventivo::NonTrovato;
    DocumentoVendita preventivo(db, QStringLiteral("PREVENTIVO"), impegno.token());
    const auto letto = preventivo.carica(n, ValoreSerie(serie), false);
    if (letto == DocumentoVendita::EsitoCaricamento::Errore)
        return EsitoCaricamentoPreventivo::Errore;
    if (letto == DocumentoVendita::EsitoCaricamento::Nuovo)
        return EsitoCaricamentoPreventivo::NonTrovato;
    const auto lette = righeLette(db, n, serie);
    // Document rows and ledger rows come from two separate reads and are matched by index;
    // differing counts would attach a state to the wrong row.
    if (!lette || lette->size() != preventivo.righe().size())
        return EsitoCaricamentoPreventivo::Errore;
    const TestataDocumento &p = preventivo.documento().testata;
    TestataDocumento &t = impegno.testata();
    if (caricaDatiTestata) {
        CopiaTestataSorgente(impegno, p, true);
        t.dataDDT = p.dataDDT;
    }
    // Done even when the header is not copied, since each quote brings its own amounts.
    AccumulaImportiSorgente(t, p);
    if (!riferimento(impegno, riferimenti) || !riferimento(impegno, riferimentiControparte))
        return EsitoCaricamentoPreventivo::RigaRifiutata;
    const bool soloConfermate = selezioneRighe.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    const QString nome = QStringLiteral("del preventivo n. ") + QString::number(n) + FormattaSerieConBarra(serie);
    for (int k = 0; k < preventivo.righe().size(); ++k) {
        const RigaPreventivoLetta &l = lette->at(k);
        // With "C" only rows whose state is blank are taken; one already carrying a state, such as
        // "E", is left out. Otherwise rows of any state go in.
        if (soloConfermate && !l.stato.isEmpty())
            continue;
        RigaDocumento r = preventivo.righe().at(k);
        r.tipoOrigine = impegno.tipo().lettera;
        r.numeroOrigine = n;
        r.serieOrigine = serie.trimmed();
        // The ledger's own row number, not the loop index, so gaps in the numbering do no harm.
        r.rigaOrigine = l.riga;
        // The new row starts with its own state; the quote row's state travels separately in
        // righe.
        r.statoRigo = QStringLiteral("C");
        r.flagSchede = false;
        r.elaboratoScontrini = false;
        // A descriptive row keeps its text but carries no quantity, price or discount into the
        // order.
        if (r.descrittiva()) {
            r.quantita = 0;
            r.prezzo = Valuta();
            r.importo = Valuta();
            r.sconto1 = r.sconto2 = r.provvigione = r.provvigioneSub = r.colli = r.quantitaEvasa = 0;
            r.moltiplicatore = 0;
        } else {
            (void) GetPesiVolumeArticolo(db, r.articolo, r.unitaMisura, r.pesoNetto, r.pesoLordo, r.volume);
            if (prezziNetti) {
                // The discounts apply one after the other: 100 with 10 and 5 gives 100 × 0.90 ×
                // 0.95 = 85.50, not 85. They are then zeroed so that they are not taken off twice.
                r.prezzo = PrezzoDocumento(r.prezzo.toDouble() * (1 - r.sconto1 / 100) * (1 - r.sconto2 / 100),
                                           t.valuta);
                r.sconto1 = r.sconto2 = 0;
            }
        }
        if (!impegno.inserisciRiga(r, -1, true))
            return EsitoCaricamentoPreventivo::RigaRifiutata;
        // Recorded only after the order accepted the row, so skipped rows are never marked as
        // processed.
        righe.append({l.movimento,
                      l.riga,
                      l.stato,
                      QStringLiteral("la riga ") + QString::number(l.riga) + QLatin1Char(' ') + nome});
    }
    // Also reached when the selection left no row to take.
    return EsitoCaricamentoPreventivo::Caricato;
}
