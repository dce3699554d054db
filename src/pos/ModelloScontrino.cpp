/*
 * Turns the rows of a movement into receipt rows and decides whether they may be sent.
 * LeggiContestoScontrino supplies the reversal items and department rates. RigheScontrino copies
 * the rows and passes them to ClassificaRigheScontrino, which fills in cents, kind and department.
 * VerificaRigheScontrino relies on those fields, so it must run on classified rows. Reversals are
 * compared with sales in whole cents, which keeps binary fractions out of the comparison.
 */
#include "pos/ModelloScontrino.h"

#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "pos/ImpostazioniCassa.h"
#include "warehouse/MovimentoMagazzino.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

bool descrittiva(const QString &codice)
{
    return codice.trimmed().compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0;
}

// An empty b matches nothing. Without this, a reversal item that is not configured would turn rows
// without a code into reversals.
bool stesso(const QString &a, const QString &b)
{
    return !b.trimmed().isEmpty() && a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

const QString NonProseguire = QStringLiteral(", impossibile proseguire con l'invio dei dati dello scontrino.");

} // namespace

bool PagamentoScontrino::inviaLotteria() const
{
    // pagato() falls back to the amount due, so a card payment with nothing typed still qualifies:
    // kind 3, paid 0, due 12.50 is tested as 12.50.
    return (tipo == 3 || tipo == 9) && pagato() >= 1 && !codiceLotteria.trimmed().isEmpty();
}

qint64 CentesimiImporto(double importo)
{
    // NaN and infinity have no decimal text to round, and their logarithm could not be converted
    // to int below.
    if (!std::isfinite(importo))
        return 0;
    // The decimal text of the amount (15 significant digits, as the amount shows), rounded on
    // its third decimal.
    const double a = std::abs(importo);
    // Decimals are chosen so that the text has 15 significant digits: 25.65 has two digits before
    // the point and gets 13 after it. The inner max avoids the logarithm of 0 and gives amounts
    // below 1 the full 14; the outer one keeps the two cent digits for very large amounts.
    const int decimaliTesto = std::max(2, 14 - int(std::floor(std::log10(std::max(a, 1.0)))));
    const QString t = QString::number(a, 'f', decimaliTesto);
    const int punto = t.indexOf(QLatin1Char('.'));
    const QString intero = punto < 0 ? t : t.left(punto);
    QString decimali = punto < 0 ? QString() : t.mid(punto + 1);
    // From 1000000000000 up the text has just two decimals. The added zero makes the third digit
    // readable and rounds nothing up.
    decimali = decimali.leftJustified(3, QLatin1Char('0'));
    qint64 c = intero.toLongLong() * 100 + decimali.left(2).toLongLong();
    // For 1.005, stored in binary slightly below that, the text is "1.00500000000000": 100 cents,
    // then the third decimal 5 makes 101. The sign was taken off before, so -1.005 gives -101.
    if (decimali.at(2) >= QLatin1Char('5'))
        ++c;
    return importo < 0 ? -c : c;
}

qint64 CentesimiRiga(const RigaScontrino &r)
{
    // The discounts apply one after the other: 10.00 x 2 with 10 and 5 percent is 20 x 0.90 x 0.95
    // = 17.10, so 1710 cents, where a single 15 percent would give 1700.
    if (r.prezzoRoro != 0)
        return CentesimiImporto(r.prezzoRoro * r.quantita * (1 - r.sconto1 / 100) * (1 - r.sconto2 / 100));
    return CentesimiImporto(r.valore);
}

std::optional<int> RepartoAliquota(double aliquota, const QList<double> &aliquoteReparti)
{
    // The comparison is exact, with no tolerance. When two departments have the same rate, the
    // lower number wins; entries after the fifth are ignored.
    for (int i = 0; i < aliquoteReparti.size() && i < 5; ++i)
        if (aliquoteReparti.at(i) == aliquota)
            return i + 1;
    return std::nullopt;
}

QString DescrizioneScontrino(const QString &descrizione)
{
    QString d = descrizione;
    // One blank replaces each character, so the length does not change: "1/2" becomes "1 2".
    for (QChar c : {QLatin1Char(')'), QLatin1Char('('), QLatin1Char('/')})
        d.replace(c, QLatin1Char(' '));
    return d;
}

QString AvvisoRepartoNonAssociato(const RigaScontrino &r)
{
    return QStringLiteral("Attenzione per l'articolo ") + r.codice
           + QStringLiteral(" è stata indicata un'aliquota IVA del ") + QString::number(r.aliquota, 'f', 2)
           + QStringLiteral(" non associata ad alcun reparto, utilizzato il reparto 1");
}

ContestoScontrino LeggiContestoScontrino(DatabaseAzienda &db)
{
    ContestoScontrino c;
    c.articoloStornoCredito = LeggiRiferimento(db, QStringLiteral("Fidelity card: codice storno credito card"));
    c.articoloStornoAcconto = LeggiRiferimento(db, QStringLiteral("Codice articolo storno acconto scontrino"));
    // The two items above are read without the computer name, but the rates belong to this
    // workstation, so one sale can get different departments on two counters.
    c.aliquoteReparti = ParametriVenditaBanco::leggi(db).aliquoteReparti();
    return c;
}

void ClassificaRigheScontrino(QList<RigaScontrino> &righe, const ContestoScontrino &contesto)
{
    for (RigaScontrino &r : righe) {
        // Must come before the kind is chosen, since the gift card test looks at the sign of the
        // cents.
        r.centesimi = CentesimiRiga(r);
        // The configured reversal items go first, so such an item keeps its kind even when it is
        // also a gift card. A gift card with zero or positive cents is an ordinary sale.
        if (stesso(r.codice, contesto.articoloStornoCredito))
            r.tipo = TipoRigaScontrino::StornoCredito;
        else if (stesso(r.codice, contesto.articoloStornoAcconto))
            r.tipo = TipoRigaScontrino::StornoAcconto;
        else if (r.giftCard && r.centesimi < 0)
            r.tipo = TipoRigaScontrino::StornoGiftCard;
        else
            r.tipo = TipoRigaScontrino::Vendita;
        const auto reparto = RepartoAliquota(r.aliquota, contesto.aliquoteReparti);
        r.reparto = reparto.value_or(1);
        r.repartoAssociato = reparto.has_value();
    }
}

QList<RigaScontrino> RigheScontrino(DatabaseAzienda &db,
                                    const QList<RigaMovimento> &righe,
                                    const ContestoScontrino &contesto)
{
    QList<RigaScontrino> out;
    AliquoteIva aliquote(db);
    // Remembers the answer per item code, so an item repeated on several rows is looked up once.
    QHash<QString, bool> giftCard;
    for (const RigaMovimento &m : righe) {
        if (descrittiva(m.riga.articolo))
            continue;
        RigaScontrino r;
        r.codice = m.riga.articolo.trimmed();
        r.descrizione = m.riga.descrizione;
        r.quantita = m.riga.quantita;
        r.valore = m.riga.importo.toDouble();
        r.prezzoRoro = m.prezzoRoro;
        r.sconto1 = m.sconto1Roro;
        r.sconto2 = m.sconto2Roro;
        r.prezzoIvaCompresa = m.riga.scorporoIva;
        r.aliquota = aliquote(m.riga.codiceIva.trimmed());
        if (!giftCard.contains(r.codice))
            giftCard.insert(r.codice, GetLibero10Articolo(db, r.codice).trimmed() == QLatin1String("GC"));
        r.giftCard = giftCard.value(r.codice);
        out << r;
    }
    ClassificaRigheScontrino(out, contesto);
    return out;
}

VerificaScontrino VerificaRigheScontrino(const QList<RigaScontrino> &righe)
{
    VerificaScontrino v;
    // Works on v by reference, so notices collected before a refusal are returned along with it.
    const auto rifiuta = [&v](const QString &m, Avvisi::Icona i = Avvisi::Icona::Avviso) {
        v.accettato = false;
        v.messaggio = m;
        v.icona = i;
        return v;
    };
    if (righe.isEmpty())
        return rifiuta(QStringLiteral("Inserire almeno un articolo") + NonProseguire);
    for (const RigaScontrino &r : righe)
        if (!r.prezzoIvaCompresa) {
            v.avvisi << QStringLiteral("Attenzione per la corretta trasmissione dei dati dello scontrino tutti i "
                                       "prezzi dovrebbero essere IVA compresa e dovrebbero prevedere lo scorporo "
                                       "dell'IVA.");
            // One notice is enough for the whole receipt, however many rows lack the VAT-inclusive
            // price.
            break;
        }
    for (const RigaScontrino &r : righe) {
        const QString articolo = QStringLiteral("Attenzione per l'articolo ") + r.codice;
        // Reversals normally carry negative values, so they are exempt from the value check, as
        // are gift cards of either sign.
        const bool storno = r.tipo != TipoRigaScontrino::Vendita || r.giftCard;
        if (r.valore <= 0 && !storno)
            return rifiuta(articolo + QStringLiteral(" è stato riscontrato un valore 0 o negativo") + NonProseguire);
        // Holds for reversals too: their minus sign must be in the price or value, not in the
        // quantity.
        if (r.quantita <= 0)
            return rifiuta(articolo + QStringLiteral(" è stata riscontrata una quantità 0 o negativa") + NonProseguire);
        // A missing VAT code also arrives here as 0, so such a row is refused as well.
        if (r.aliquota == 0)
            return rifiuta(articolo + QStringLiteral(" è stata riscontrata una aliquota IVA zero") + NonProseguire);
    }
    // Points into righe, which does not change here. It moves on with each sale row, so a reversal
    // is measured against the nearest sale above it; one placed before the first sale is refused
    // even if a sale follows.
    const RigaScontrino *vendita = nullptr;
    for (const RigaScontrino &r : righe) {
        if (r.tipo == TipoRigaScontrino::Vendita) {
            vendita = &r;
            continue;
        }
        const auto info = Avvisi::Icona::Informazione;
        if (!vendita) {
            switch (r.tipo) {
            case TipoRigaScontrino::StornoCredito:
                return rifiuta(QStringLiteral("Attenzione: è stato indicato storno Tolvimo prima dell'articolo a cui "
                                              "stornarlo"),
                               info);
            case TipoRigaScontrino::StornoAcconto:
                return rifiuta(QStringLiteral("Attenzione: è stato indicato un importo di acconto prima "
                                              "dell'articolo a cui stornarlo"),
                               info);
            default:
                return rifiuta(QStringLiteral("Attenzione: è stato indicato un importo negativo di una GIFT CARD "
                                              "prima dell'articolo a cui stornarlo"),
                               info);
            }
        }
        const QString per = QStringLiteral("Attenzione: per l'articolo ") + vendita->codice;
        if (r.tipo == TipoRigaScontrino::StornoCredito && r.centesimi > 0)
            return rifiuta(per
                               + QStringLiteral(" è stato richiesto lo storno Tolvimo con valore positivo (gli storni "
                                                "devono avere valore negativo)"),
                           info);
        if (r.tipo == TipoRigaScontrino::StornoAcconto && r.centesimi > 0)
            return rifiuta(per
                               + QStringLiteral(" è stato richiesto lo storno di un acconto con valore positivo (gli "
                                                "storni devono avere valore negativo)"),
                           info);
        // Equality is allowed: after a sale of 1000 cents, a reversal of -1000 passes and one of
        // -1001 is refused.
        if (std::abs(r.centesimi) > vendita->centesimi) {
            const char *cosa = r.tipo == TipoRigaScontrino::StornoCredito
                                   ? " è stato richiesto lo storno Tolvimo maggiore del valore"
                               : r.tipo == TipoRigaScontrino::StornoAcconto
                                   ? " è stato richiesto lo storno di un acconto maggiore del valore"
                                   : " è stato richiesto lo storno di una GIFT CARD maggiore del valore";
            return rifiuta(per + QString::fromUtf8(cosa), info);
        }
    }
    return v;
}
