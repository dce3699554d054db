/*
 * Reads the stock ledger rows that match a filter and adds up loads and unloads. sql() writes one
 * statement with placeholders and fills the list of values in the same order. leggi() runs it
 * straight on the embedded engine where that is available, otherwise through Query; both ways end
 * in leggiRighe(), which builds a row from each record, values it with ValoreRigaMovimento(), adds
 * it to the totals and passes it to the receiver. GetSconto() stands apart from this path and
 * looks up a single discount of a document header.
 */
#include "warehouse/MovimentiArticolo.h"

#include "core/Formattazione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Intervallo.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/CausaleMagazzino.h"
#include "rules/RicercheDocumenti.h"
#include "rules/SerieDocumenti.h"
#include "warehouse/LetturaMovimenti.h"

#include <QHash>
#include <QSqlError>

namespace {

// The columns read, in this order.
enum Colonna {
    // Positions count from 0 and must match the SELECT list in sql(). A column added in one place
    // only shifts the later ones, and the fields after it silently read their neighbour's value.
    cNumeroMovimento,
    cNumeroRiga,
    cTipoDocumento,
    cDataRegistrazione,
    cDataDocumento,
    cDeposito,
    cNumero,
    cSerie,
    cCausale,
    cStorno,
    cDescrizioneCausale,
    cTipoCliFor,
    cCodiceCliFor,
    cRagioneSociale,
    cArticolo,
    cLotto,
    cDescrizione,
    cDescrizione2,
    cUnitaMisura,
    cMoltiplicatore,
    cQuantita,
    cImporto,
    cScorporo,
    cCodiceIva,
    cSconto1,
    cSconto2,
    cScontoPagamento,
    cCambio,
    cTipoOrim,
    cNumeroOrim,
    cSerieOrim,
    cRigaOrim,
    cNote,
    cLibero1,
    cLibero2,
    cLibero3,
    // Not a stored column but the expression sql() puts after "Libero3"; the four columns after it
    // come from the two joins on the production orders.
    cSenso,
    cOdpCarico,
    cCommessaCarico,
    cOdpScarico,
    cCommessaScarico,
};

// Number 125 with series " A " gives "125/A"; with a blank series it gives "125".
QString testoNumeroSerie(qint64 numero, const QString &serie)
{
    const QString s = serie.trimmed();
    return s.isEmpty() ? QString::number(numero) : QString::number(numero) + QLatin1Char('/') + s;
}

} // namespace

QString RigaMovimentoArticolo::numeroDocumentoTesto() const
{
    return testoNumeroSerie(numero, serie);
}

QString RigaMovimentoArticolo::numeroOrimTesto() const
{
    return testoNumeroSerie(numeroOrim, serieOrim);
}

double RigaMovimentoArticolo::quantitaUnitaBase() const
{
    // The quantity is divided, not multiplied: 24 with a multiplier of 12 is 2 stock units. The
    // test on 0 also avoids a division by zero.
    return moltiplicatore == 0 ? quantita : quantita / moltiplicatore;
}

Valuta ValoreRigaMovimento(Valuta importo,
                           bool scorporoIva,
                           double aliquota,
                           bool nettoSconti,
                           double sconto1,
                           double sconto2,
                           double scontoPagamento,
                           double cambio)
{
    // An amount of 122 holding 22% VAT becomes 100; discounts of 10, 5 and 0 bring it to 85.50; a
    // rate of 2 gives 42.75. The order matters to the reader of the code only for the rounding,
    // which comes last.
    Valuta v = importo;
    if (scorporoIva)
        v = Valuta::daDouble(v.toDouble() / (1 + aliquota / 100));
    // The discounts apply one after the other and are not summed: 10 and 5 take off 14.5%, not
    // 15%.
    if (nettoSconti)
        v = Valuta::daDouble(v.toDouble() * (1 - sconto1 / 100) * (1 - sconto2 / 100) * (1 - scontoPagamento / 100));
    v = DividiImportoPerCambio(v, cambio);
    // Rounding is done by formatting the amount and reading the text back, so the value summed is
    // the one a user sees printed. If the text cannot be read back, the unrounded value stands.
    return TestoInValuta(FormattaImporto(v)).value_or(v);
}

MovimentiArticolo::MovimentiArticolo(DatabaseAzienda &db)
    : m_db(db)
{}

// Conditions and values are appended side by side, because the placeholders are matched to the
// values by position alone. `valori` is not cleared here: the caller passes an empty list.
QString MovimentiArticolo::sql(const FiltroMovimentiArticolo &f, QVariantList &valori) const
{
    // The same text serves the filter and the SELECT list, so the direction filtered on and the
    // direction shown cannot differ. "m" and "c" are the table aliases of the FROM clause below.
    const QString senso = EspressioneSensoMovimento(QStringLiteral("m"), QStringLiteral("c"));
    QStringList condizioni;
    // A blank filter adds neither condition nor value. The column name is written into the
    // statement, so it has to be a literal of the code; the user's text is bound.
    const auto uguale = [&](const char *colonna, const QString &valore) {
        if (valore.trimmed().isEmpty())
            return;
        condizioni << QStringLiteral("m.\"%1\" = ?").arg(QString::fromUtf8(colonna));
        valori << valore.trimmed();
    };
    uguale("Codice Articolo", f.articolo);
    // Midnight of the day after: a registration stored with a time is still in its day.
    if (f.daData.isValid()) {
        condizioni << QStringLiteral("m.\"Data Registrazione\" >= ?");
        valori << QDateTime(f.daData, QTime(0, 0));
    }
    if (f.aData.isValid()) {
        condizioni << QStringLiteral("m.\"Data Registrazione\" < ?");
        // With an end date of 31 March the bound is 1 April at 00:00, exclusive, so a row
        // registered on 31 March at 18:30 is included.
        valori << QDateTime(f.aData.addDays(1), QTime(0, 0));
    }
    uguale("Tipo cli/for", f.tipoCliFor);
    uguale("Codice Cliente", f.codiceCliFor);
    if (!f.tipoMovimento.trimmed().isEmpty()) {
        condizioni << senso + QStringLiteral(" = ?");
        valori << f.tipoMovimento.trimmed();
    }
    // Both lists are handed over so that the range can add its conditions and its values together,
    // in step with the others.
    CondizioneIntervallo(QStringLiteral("m.\"Deposito\""),
                         f.daDeposito.trimmed(),
                         f.aDeposito.trimmed(),
                         condizioni,
                         valori);
    CondizioneIntervallo(QStringLiteral("m.\"Lotto\""), f.daLotto.trimmed(), f.aLotto.trimmed(), condizioni, valori);
    uguale("Causale Magazzino", f.causale);
    // A Null second description is empty text, so an item without one is still found; the typed
    // text matches itself, wildcards included.
    if (f.articolo.trimmed().isEmpty() && !f.descrizione.trimmed().isEmpty()) {
        // The two descriptions are joined with no separator, so a piece may span both: "tubo" and
        // "rame" are found by "borame".
        condizioni << m_db.dialetto().likeSenzaMaiuscole(
                          QStringLiteral("(COALESCE(m.\"Descrizione Articolo\", '') || COALESCE(m.\"Descrizione "
                                         "Articolo 2\", ''))"),
                          QStringLiteral("?"))
                          + QStringLiteral(" ESCAPE '!'");
        // The typed text may stand anywhere in the description, and "!" is put before each
        // character LIKE would treat specially, itself included: "10%" becomes "%10!%%".
        QString modello = QStringLiteral("%");
        for (const QChar c : f.descrizione.trimmed()) {
            if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
                modello += QLatin1Char('!');
            modello += c;
        }
        valori << modello + QLatin1Char('%');
    }
    uguale("Tipo Orim", f.tipoRiferimento);
    if (!f.numeroRiferimento.trimmed().isEmpty()) {
        bool ok = false;
        const qint64 n = f.numeroRiferimento.trimmed().toLongLong(&ok);
        condizioni << QStringLiteral("m.\"Numero Orim\" = ?");
        // Text that is not a whole number is searched as 0, so the filter stays in force instead
        // of being dropped.
        valori << (ok ? n : 0);
    }
    uguale("Serie Orim", f.serieRiferimento);
    // The reason's description is taken from the reasons table, and from the ledger row when the
    // join finds none.
    QString s = QStringLiteral(
        "SELECT m.\"Numero Movimento\", m.\"Numero Riga\", m.\"Tipo documento\", m.\"Data Registrazione\", "
        "m.\"Data Documento\", m.\"Deposito\", m.\"Numero\", m.\"Serie\", m.\"Causale Magazzino\", m.\"Flag Storno\", "
        "COALESCE(c.\"Descrizione Causale\", m.\"Descrizione Causale\"), m.\"Tipo cli/for\", m.\"Codice Cliente\", "
        "m.\"Ragione Sociale\", m.\"Codice Articolo\", m.\"Lotto\", m.\"Descrizione Articolo\", "
        "m.\"Descrizione Articolo 2\", m.\"Unita Misura\", m.\"moltiplicatore\", m.\"Quantità\", m.\"IMPORTO\", "
        "m.\"Scorporo iva\", m.\"Codice IVA\", m.\"Sconto (cliente)%\", m.\"Sconto2 (cliente)%\", "
        "m.\"Sconto Pagamento %\", m.\"Cambio\", m.\"Tipo Orim\", m.\"Numero Orim\", m.\"Serie Orim\", "
        "m.\"Riga Orim\", m.\"Note movimento\", m.\"Libero1\", m.\"Libero2\", m.\"Libero3\", ");
    s += senso;
    // Left joins keep ledger rows that have no reason record or production order. The "<> 0" tests
    // stop orders whose movement number is 0 from matching a ledger row numbered 0.
    s += QStringLiteral(
        ", o1.\"Numero ODP\", o1.\"Commessa\", o2.\"Numero ODP\", o2.\"Commessa\" FROM \"Movimenti Magazzino\" m "
        "LEFT JOIN \"Causali di Magazzino\" c ON c.\"Codice Causale\" = m.\"Causale Magazzino\" "
        "LEFT JOIN \"ODP Testate\" o1 ON o1.\"Numero movimento carico\" = m.\"Numero Movimento\" AND "
        "o1.\"Numero movimento carico\" <> 0 "
        "LEFT JOIN \"ODP Testate\" o2 ON o2.\"Numero movimento scarico\" = m.\"Numero Movimento\" AND "
        "o2.\"Numero movimento scarico\" <> 0");
    if (!condizioni.isEmpty())
        s += QStringLiteral(" WHERE (") + condizioni.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    s += QStringLiteral(" ORDER BY m.\"Data Registrazione\", m.\"Numero Movimento\", m.\"Tipo documento\", "
                        "m.\"Numero\", m.\"Serie\", m.\"Numero Riga\"");
    return s;
}

namespace {

// The rows of the inquiry's statement, to the end or until `ricevi` says stop (`fermata`).
template<class Lettura>
void leggiRighe(DatabaseAzienda &db,
                Lettura q,
                const FiltroMovimentiArticolo &f,
                const MovimentiArticolo::Ricevitore &ricevi,
                TotaliMovimentiArticolo &t,
                bool &fermata)
{
    // Lets the caller tell a stop asked by the receiver from the loop running out of rows, which
    // may also be an error.
    fermata = false;
    AliquoteIva aliquota(db);
    // Order dates already looked up in this reading: many rows can refer to the same order, and
    // without this each would cost a query.
    QHash<QString, QString> dateOrdini;
    const auto testoDi = [&q](int i) { return q.testo(i); };
    const auto numeroDi = [&q](int i) { return q.numero(i); };
    while (q.passo()) {
        RigaMovimentoArticolo r;
        r.numeroMovimento = qint32(q.intero(cNumeroMovimento));
        r.numeroRiga = int(q.intero(cNumeroRiga));
        r.tipoDocumento = testoDi(cTipoDocumento);
        r.dataRegistrazione = q.data(cDataRegistrazione);
        r.dataDocumento = q.data(cDataDocumento);
        r.deposito = testoDi(cDeposito);
        r.numero = q.intero(cNumero);
        r.serie = testoDi(cSerie);
        r.causale = testoDi(cCausale);
        r.storno = q.intero(cStorno) != 0;
        r.descrizioneCausale = testoDi(cDescrizioneCausale);
        r.tipoCliFor = testoDi(cTipoCliFor);
        r.codiceCliFor = testoDi(cCodiceCliFor);
        r.ragioneSociale = testoDi(cRagioneSociale);
        r.articolo = testoDi(cArticolo);
        r.lotto = testoDi(cLotto);
        r.descrizione = testoDi(cDescrizione);
        r.descrizione2 = testoDi(cDescrizione2);
        r.unitaMisura = testoDi(cUnitaMisura);
        r.moltiplicatore = numeroDi(cMoltiplicatore);
        r.quantita = numeroDi(cQuantita);
        r.codiceIva = testoDi(cCodiceIva);
        r.senso = testoDi(cSenso);
        // Trimmed because it is compared with "O" and "I" below and becomes part of the key.
        r.tipoOrim = testoDi(cTipoOrim).trimmed();
        r.numeroOrim = q.intero(cNumeroOrim);
        r.serieOrim = testoDi(cSerieOrim);
        r.rigaOrim = int(q.intero(cRigaOrim));
        r.note = testoDi(cNote);
        r.libero1 = testoDi(cLibero1);
        r.libero2 = testoDi(cLibero2);
        r.libero3 = testoDi(cLibero3);
        // The order that loaded the movement comes before the one that unloaded it. With neither,
        // `odp` stays 0 and `commessa` empty.
        if (q.intero(cOdpCarico) != 0) {
            r.odp = q.intero(cOdpCarico);
            r.commessa = testoDi(cCommessaCarico);
        } else if (q.intero(cOdpScarico) != 0) {
            r.odp = q.intero(cOdpScarico);
            r.commessa = testoDi(cCommessaScarico);
        }
        if (!r.tipoOrim.isEmpty() && r.numeroOrim != 0) {
            // The referenced document is an order or a commitment: its own letter names its table.
            const QString chiave = r.tipoOrim + QLatin1Char('\x01') + QString::number(r.numeroOrim)
                                   + QLatin1Char('\x01') + r.serieOrim.trimmed();
            // The \x01 between the parts keeps keys distinct: without it number 12 series "3" and
            // number 1 series "23" would both read "O123". An empty date is stored too, so it is
            // not looked up again.
            auto i = dateOrdini.constFind(chiave);
            if (i == dateOrdini.constEnd())
                i = dateOrdini.insert(chiave,
                                      r.tipoOrim == QLatin1String("O") || r.tipoOrim == QLatin1String("I")
                                          ? GetDataDocumento(db, QString::number(r.numeroOrim), r.serieOrim, r.tipoOrim)
                                          : QString());
            r.dataOrim = *i;
        }
        // Used twice: to take the VAT out of an amount that holds it, then to work out the VAT on
        // the resulting net value.
        const double a = aliquota(r.codiceIva);
        r.valore = ValoreRigaMovimento(q.importo(cImporto),
                                       q.intero(cScorporo) != 0,
                                       a,
                                       f.nettoSconti,
                                       numeroDi(cSconto1),
                                       numeroDi(cSconto2),
                                       numeroDi(cScontoPagamento),
                                       numeroDi(cCambio));
        // A row may carry a value without a quantity; its unit value is then 0 rather than a
        // division by zero.
        r.valoreUnitario = r.quantita == 0 ? 0 : r.valore.toDouble() / r.quantita;
        r.iva = r.valore.toDouble() * a / 100;
        // Quantities are added in the stock unit, so rows entered in different units can be
        // summed. A row whose direction is neither "C" nor "S" still reaches the receiver but
        // enters no total.
        if (r.senso == QLatin1String("C")) {
            t.qtaCarichi += r.quantitaUnitaBase();
            t.valCarichi += r.valore;
            t.valCarichiIva = Valuta::daDouble(t.valCarichiIva.toDouble() + r.valore.toDouble() + r.iva);
        } else if (r.senso == QLatin1String("S")) {
            t.qtaScarichi += r.quantitaUnitaBase();
            t.valScarichi += r.valore;
            t.valScarichiIva = Valuta::daDouble(t.valScarichiIva.toDouble() + r.valore.toDouble() + r.iva);
        }
        // The receiver may be empty when only the totals are wanted. A row it refuses has already
        // been counted.
        if (ricevi && !ricevi(r)) {
            fermata = true;
            return;
        }
    }
}

} // namespace

bool MovimentiArticolo::leggi(const FiltroMovimentiArticolo &f, const Ricevitore &ricevi, TotaliMovimentiArticolo &t)
{
    // Cleared first, so that the totals cover this reading alone, even when the caller reuses the
    // object.
    t = {};
    // A rate or order date that could not be read makes the totals wrong: said as an error.
    const quint64 fallite = IstruzioniFallite();
    QVariantList valori;
    const QString testo = sql(f, valori);
    // On the embedded engine the rows are read straight from it: a QVariant per value costs
    // more than the reading.
    if (IstruzioneNativa::disponibile(m_db)) {
        if (GuastoDiProvaNativo(m_db, testo))
            return false;
        IstruzioneNativa q(m_db);
        if (!q.prepara(testo))
            return false;
        // Positions start at 0 and follow the order in which sql() appended the values.
        for (int i = 0; i < valori.size(); ++i)
            q.bindValore(i, valori.at(i));
        bool fermata = false;
        leggiRighe(m_db, LetturaMovimentiNativa{q}, f, ricevi, t, fermata);
        // A stop by the receiver is a success; the totals then cover just the rows up to that
        // point, and the failure count is not looked at.
        if (fermata)
            return true;
        // Two separate checks: the ledger reading itself, and the statements run inside the loop
        // for rates and order dates, whose failures show up in the counter alone.
        return !q.fallita() && IstruzioniFallite() == fallite;
    }
    Query q(m_db);
    if (!q.esegui(testo, valori))
        return false;
    bool fermata = false;
    leggiRighe(m_db, LetturaMovimentiQuery{q}, f, ricevi, t, fermata);
    if (fermata)
        return true;
    // The loop ends in the same way at the last row and on an error; the driver's last error tells
    // the two apart.
    if (q.qt().lastError().isValid()) {
        m_db.registraErrore(q.qt().lastError(), QStringLiteral("Visualizza movimenti magazzino"));
        return false;
    }
    return IstruzioniFallite() == fallite;
}

// Works in two steps: the ledger row gives number, series and type of its document, then the type
// letter picks the header table from which the discount is read.
QVariant MovimentiArticolo::GetSconto(qint32 numeroMovimento, int numeroRiga, int quale, const QString &tipoDocumento)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"Tipo documento\" FROM \"Movimenti Magazzino\" WHERE "
                                 "\"Numero Movimento\" = ? AND \"Numero Riga\" = ? AND \"Tipo documento\" = ?"),
                  {numeroMovimento, numeroRiga, tipoDocumento})
        || !q.next())
        return 0;
    const QString tipo = q.valore(2).toString().trimmed().toUpper();
    // These four letters are the ones looked up in a header table; another type, such as the "M"
    // of a linked movement, answers 0.
    if (tipo != QLatin1String("D") && tipo != QLatin1String("F") && tipo != QLatin1String("I")
        && tipo != QLatin1String("O"))
        return 0;
    static const char *const colonne[] = {"Sconto (cliente)%", "Sconto2 (cliente)%", "Sconto Pagamento %"};
    // `quale` counts from 1 and the array from 0, so this test must come before the index below.
    if (quale < 1 || quale > 3)
        return 0;
    const QString serie = ValoreSerie(q.valore(1).toString());
    Query t(m_db);
    // Column and table names cannot be bound, so they are written into the text. The series
    // condition supplies the second placeholder, which is why the values are number first, series
    // second.
    if (!t.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Numero\" = ? AND %3")
                      .arg(QString::fromUtf8(colonne[quale - 1]),
                           TabellaTestateDaLettera(tipo),
                           CondizioneSerie(QStringLiteral("\"Serie\""), serie)),
                  {q.valore(0).toLongLong(), serie})
        || !t.next())
        return 0;
    const QVariant v = t.valore(0);
    return v.isNull() ? QStringLiteral("0") : TestoNumero(v.toDouble());
}
