/*
 * Turns a customer's warehouse movements into a loyalty discount or a card credit, and keeps the
 * card's start date in the customer record. Each dated entry point first asks carta, whose answer
 * separates no card from a card without a usable date. The turnover and redemption functions are
 * two settings of one query in somma, which converts amounts to the account currency. The start
 * date that GestisciValiditaFedelta writes is the one AggiornaScontoFedeltaCliente and
 * CalcolaCreditoFidelityCard later read, so a restarted card counts turnover from its new date.
 */
#include "rules/Fedelta.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercaChiave.h"

namespace {

const QString TitoloValidita = QStringLiteral("Gestione sconti fedeltà: metodo GestisciValiditaFedelta()");

// The card's start date, invalid when the customer has no card (nullopt) or no valid date.
std::optional<QDate> carta(DatabaseAzienda &db, const QString &cliente)
{
    // The list is read by position: index 1 is the card flag and index 2 the start date, so a
    // shorter list is treated like a customer without a card.
    QStringList liberi;
    if (!GetCampiLiberiCliFor(db, QStringLiteral("C"), cliente.trimmed(), liberi) || liberi.size() < 3)
        return std::nullopt;
    // Trimmed and lowercased, so "SI" and " Sì " both count as a card; any other text does not.
    const QString tessera = liberi.at(1).trimmed().toLower();
    if (tessera != QLatin1String("si") && tessera != QString::fromUtf8("sì"))
        return std::nullopt;
    // An unreadable date still comes back as a value, not nullopt: GestisciValiditaFedelta fills
    // it in, while the calculations start from 1 January 2000.
    return TestoInData(liberi.at(2));
}

// Only the exact text "1" switches the discount on.
bool attivo(DatabaseAzienda &db)
{
    return LeggiRiferimento(db, QStringLiteral("Sconto fedelta attivo")) == QLatin1String("1");
}

double numero(DatabaseAzienda &db, const QString &nome)
{
    return NumNullToZero(LeggiRiferimento(db, nome));
}

// With soloArticolo true only rows of articolo count; with it false they are left out, and an
// empty articolo then drops the item filter. An invalid or reversed period and a failed query both
// give 0, which callers cannot tell from no movements.
double somma(DatabaseAzienda &db,
             const QString &cliente,
             const QDate &da,
             const QDate &a,
             const QString &causali,
             const QString &articolo,
             bool soloArticolo)
{
    if (!da.isValid() || !a.isValid() || a < da)
        return 0;
    QString sql = QStringLiteral(
        "SELECT \"Cambio\", SUM(\"Importo\") FROM \"Movimenti Magazzino\" WHERE \"Tipo cli/for\" = 'C' AND "
        "\"Codice Cliente\" = ? AND \"Data Registrazione\" >= ? AND \"Data Registrazione\" < ?");
    // The upper bound is the day after `a`, excluded, so rows carrying a time on the last day
    // still count.
    QVariantList valori{cliente, da, a.addDays(1)};
    if (soloArticolo || !articolo.isEmpty()) {
        sql += soloArticolo ? QStringLiteral(" AND \"Codice Articolo\" = ?")
                            : QStringLiteral(" AND \"Codice Articolo\" <> ?");
        valori << articolo;
    }
    // A list with one bar counts its first reason only; with more, every reason named.
    const QStringList parti = causali.split(QLatin1Char('|'));
    // "VEN|" splits into two parts and keeps VEN; "VEN|RES|" splits into three and keeps both, the
    // blank tail being skipped. A text without a bar leaves this list empty, so no reason filter
    // is added.
    QStringList scelte;
    if (parti.size() == 2)
        scelte << parti.at(0);
    else if (parti.size() > 2)
        for (const auto &p : parti)
            if (!p.trimmed().isEmpty())
                scelte << p;
    if (!scelte.isEmpty()) {
        // One placeholder per reason; the values are appended in the same order as the conditions:
        // customer, dates, item, reasons.
        sql += QStringLiteral(" AND \"Causale Magazzino\" IN (")
               + QStringList(scelte.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
        for (const auto &c : scelte)
            valori << c;
    }
    // Rows in other currencies count in the account currency: each rate's rows summed (a
    // currency column: the sum is exact, in the column's scaled units), then divided by the rate
    // (Null or 0 counting as 1).
    sql += QStringLiteral(" GROUP BY \"Cambio\"");
    Query q(db);
    if (!q.esegui(sql, valori))
        return 0;
    double totale = 0;
    // With one group of 300 at rate 2 and one of 100 at rate 1, the total is 150 + 100 = 250.
    while (q.next()) {
        double cambio = q.valore(0).toDouble();
        totale += DividiDoublePerCambio(Valuta::daDb(q.valore(1)).toDouble(), cambio);
    }
    return totale;
}

} // namespace

double CalcolaFatturatoFedelta(DatabaseAzienda &db,
                               const QString &cliente,
                               const QDate &da,
                               const QDate &a,
                               const QString &causali,
                               const QString &articoloEscluso)
{
    return somma(db, cliente, da, a, causali, articoloEscluso, false);
}

double CalcolaStornoFidelityCard(DatabaseAzienda &db,
                                 const QString &cliente,
                                 const QDate &da,
                                 const QDate &a,
                                 const QString &causali,
                                 const QString &articoloStorno)
{
    return somma(db, cliente, da, a, causali, articoloStorno, true);
}

// An unknown customer or an unchanged discount ends here with neither a write nor a message, so
// calling it after every movement does not repeat the notice.
void ImpostaScontoCliente(DatabaseAzienda &db, const QString &cliente, double sconto, bool silenzioso)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Anagrafica Clienti"),
                                        {cliente.trimmed()},
                                        {QStringLiteral("Sconto articolo %")});
    if (!r || r->N(0) == sconto)
        return;
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "UPDATE \"Anagrafica Clienti\" SET \"Sconto articolo %\" = ? WHERE \"Codice Cliente\" = ?"),
                  {sconto, cliente.trimmed()}))
        return;
    // The message comes only after the update has succeeded.
    if (silenzioso)
        return;
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Aggiornato lo sconto su listino per il cliente al ")
                           + FormattaMaschera(sconto, QStringLiteral("###0.00")) + QLatin1Char('%'),
                       QStringLiteral("Gestione sconti fedeltà: metodo ImpostaScontoCliente()"),
                       Avvisi::Icona::Informazione);
}

// The text is stored as given and carta later parses it with TestoInData, so pass a date in a form
// that function reads.
void ImpostaDataInizioFedelta(DatabaseAzienda &db, const QString &cliente, const QString &data)
{
    Query q(db);
    (void) q.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"libero3\" = ? WHERE \"Codice Cliente\" = ?"),
                    {data, cliente.trimmed()});
}

// When several customers share a barcode, the lowest customer code wins. No match and a failed
// query both give an empty string.
QString GetClienteDaBarcodeFidelity(DatabaseAzienda &db, const QString &barcode)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice Cliente\" FROM \"Anagrafica Clienti\" WHERE \"Libero4\" = ? ORDER BY "
                                 "\"Codice Cliente\""),
                  {barcode})
        || !q.next())
        return {};
    return q.testo(QStringLiteral("Codice Cliente"));
}

void GestisciValiditaFedelta(DatabaseAzienda &db, const QString &cliente, const QString &dataTesto)
{
    if (!attivo(db))
        return;
    const auto inizio = carta(db, cliente);
    if (!inizio)
        return;
    QDate data = TestoInData(dataTesto);
    QString testo = dataTesto;
    // An unreadable movement date is replaced by today, in both the comparison and the text that
    // gets stored.
    if (!data.isValid()) {
        data = QDate::currentDate();
        testo = TestoData(data);
    }
    if (inizio->isValid()) {
        // The last day is included: a card started on 10 January is still valid on 10 July and
        // expires from the 11th.
        const QDate scadenza = inizio->addMonths(6);
        if (data <= scadenza)
            return;
        // Silent, because the message below already reports both the cleared discount and the new
        // start date.
        ImpostaScontoCliente(db, cliente, 0, true);
        ImpostaDataInizioFedelta(db, cliente, testo);
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Carta fedeltà scaduta in data ") + TestoData(scadenza)
                               + QStringLiteral("\nAzzerati sconti e reimpostata la nuova data inizio validità 'carta "
                                                "fedeltà' al ")
                               + testo,
                           TitoloValidita,
                           Avvisi::Icona::Avviso);
        return;
    }
    ImpostaDataInizioFedelta(db, cliente, testo);
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    avvisi().messaggio(QStringLiteral(
                           "La data inizio validità risulta non impostata, la data di inizio validità è stata "
                           "aggiornata al ")
                           + testo,
                       TitoloValidita,
                       Avvisi::Icona::Avviso);
}

// Does nothing without a card or a readable date. The three limits must rise, since each level
// runs from its own limit up to, but not including, the next.
void AggiornaScontoFedeltaCliente(DatabaseAzienda &db, const QString &cliente, const QString &dataTesto)
{
    if (!attivo(db))
        return;
    const auto inizio = carta(db, cliente);
    const QDate data = TestoInData(dataTesto);
    if (!inizio || !data.isValid())
        return;
    const QDate da = inizio->isValid() ? *inizio : QDate(2000, 1, 1);
    double limite[3], sconto[3];
    for (int i = 0; i < 3; ++i) {
        limite[i] = numero(db, QStringLiteral("Sconto fedelta importo limite %1").arg(i + 1));
        sconto[i] = numero(db, QStringLiteral("Sconto fedelta Sconto %1").arg(i + 1));
    }
    const double fatturato = CalcolaFatturatoFedelta(db,
                                                     cliente.trimmed(),
                                                     da,
                                                     data,
                                                     LeggiRiferimento(db,
                                                                      QStringLiteral("Sconto fedelta causali attive")),
                                                     {});
    // With limits 1000, 5000 and 10000, a turnover of 5000 takes the second discount and 10000 the
    // third. Below the first limit the customer keeps the discount already recorded.
    double scelto;
    if (limite[0] <= fatturato && fatturato < limite[1])
        scelto = sconto[0];
    else if (limite[1] <= fatturato && fatturato < limite[2])
        scelto = sconto[1];
    else if (fatturato >= limite[2])
        scelto = sconto[2];
    else
        return;
    ImpostaScontoCliente(db, cliente, scelto, false);
}

// When there is no card or the date is unreadable it returns 0 without touching accreditato and
// utilizzato, so the caller should initialise both.
double CalcolaCreditoFidelityCard(
    DatabaseAzienda &db, const QString &cliente, const QString &dataTesto, double &accreditato, double &utilizzato)
{
    const auto inizio = carta(db, cliente);
    const QDate data = TestoInData(dataTesto);
    if (!inizio || !data.isValid())
        return 0;
    // For a card started on 15 March 2023 and a date of 10 February 2024, the period begins on 1
    // January 2024.
    QDate da = inizio->isValid() ? *inizio : QDate(2000, 1, 1);
    // Credit accrues within the calendar year.
    da = std::max(da, QDate(data.year(), 1, 1));
    const QString causali = LeggiRiferimento(db, QStringLiteral("Sconto fedelta causali attive"));
    // This item is left out of the turnover and is the only one summed as redemptions, so spending
    // credit does not lower the credit earned.
    const QString storno = LeggiRiferimento(db, QStringLiteral("Fidelity card: codice storno credito card"));
    // Credit is money: held as an exact amount (32.2, not 32.200000000000003).
    const Valuta credito = Valuta::daDouble(CalcolaFatturatoFedelta(db, cliente.trimmed(), da, data, causali, storno)
                                            * numero(db, QStringLiteral("Fidelity card: percentuale accredito card"))
                                            / 100);
    // With a turnover of 322 at 10 percent and redemptions of -12, the credit is 32.2, utilizzato
    // is 12 and the result 20.2.
    const Valuta resi = Valuta::daDouble(CalcolaStornoFidelityCard(db, cliente.trimmed(), da, data, causali, storno));
    accreditato = credito.toDouble();
    utilizzato = (-resi).toDouble();
    return (credito + resi).toDouble();
}
