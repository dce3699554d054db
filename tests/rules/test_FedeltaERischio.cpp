/*
 * Checks the loyalty card rules and the customer risk rules on rows the cases write themselves.
 * The card cases store a customer and the settings, run a rule, then read back the discount, the
 * start date and the notices raised; the turnover cases add warehouse movements step by step, so
 * that the sum lands just below or exactly on a limit. The last case covers open due dates and the
 * company's outcome days. Within a case the steps build on each other, so moving a movement or a
 * setting changes the later expected values.
 */
#include "rules/Fedelta.h"
#include "rules/RischioCliente.h"

#include "core/Impostazioni.h"
#include "rules/Dati.h"

namespace {

// The helpers write and read the customer's free fields directly by SQL, so the expectations do
// not pass through the rules under test.
class FedeltaERischio : public DbTest
{
protected:
    // The card's data live in free fields: libero2 says whether the customer has a card, libero3
    // holds the start date as text and Libero4 the barcode, here BAR followed by the customer
    // code.
    void cliente(const QString &codice, const QString &carta, const QString &inizio, double sconto = 0)
    {
        inserisci(db,
                  QStringLiteral("Anagrafica Clienti"),
                  QStringLiteral("Codice Cliente"),
                  codice,
                  {{QStringLiteral("libero2"), carta},
                   {QStringLiteral("libero3"), inizio},
                   {QStringLiteral("Libero4"), QStringLiteral("BAR") + codice},
                   {QStringLiteral("Sconto articolo %"), sconto}});
    }
    double sconto(const QString &codice)
    {
        return leggiUno(db,
                        QStringLiteral(
                            "SELECT \"Sconto articolo %\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"),
                        {codice})
            .toDouble();
    }
    // A Null start date also reads as an empty string, so the checks do not tell Null from empty.
    QString inizio(const QString &codice)
    {
        return leggiUno(db,
                        QStringLiteral("SELECT \"libero3\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"),
                        {codice})
            .toString();
    }
    // The assertion ends only this helper when it fails: the failure is recorded but the calling
    // case goes on without the setting.
    void imposta(const char *nome, const char *valore)
    {
        ASSERT_TRUE(ScriviRiferimento(db, QString::fromUtf8(nome), QString::fromUtf8(valore)));
    }
};

TEST_P(FedeltaERischio, ValiditaDellaCarta)
{
    // The blanks and capitals around the card flag are deliberate input: the flag must still count
    // as yes. The start of 10 January makes 10 July, six months later, the last valid day.
    cliente(QStringLiteral("000001"), QStringLiteral(" SI "), QStringLiteral("10/01/2024"), 7);
    // The accented form also counts as yes, and the missing start date exercises the first
    // activation.
    cliente(QStringLiteral("000002"), QString::fromUtf8("sì"), QString());
    // This word is not accepted as a yes, so the rule must leave the customer alone even when
    // switched on.
    cliente(QStringLiteral("000003"), QStringLiteral("yes"), QString());
    // Switched off: nothing happens.
    GestisciValiditaFedelta(db, QStringLiteral("000002"), QStringLiteral("01/03/2024"));
    EXPECT_EQ(inizio(QStringLiteral("000002")), QString());
    // Until this setting is written the validity rule does nothing, which is why the check on
    // 000002 above comes first.
    imposta("Sconto fedelta attivo", "1");

    // On the expiry day itself the card still holds: the discount stays at 7 and no notice is
    // raised.
    GestisciValiditaFedelta(db, QStringLiteral("000001"), QStringLiteral("10/07/2024"));
    EXPECT_EQ(sconto(QStringLiteral("000001")), 7);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    // One day later the card has expired. The discount is zeroed and a new period starts on the
    // date passed in, while the notice names the old expiry date.
    GestisciValiditaFedelta(db, QStringLiteral("000001"), QStringLiteral("11/07/2024"));
    EXPECT_EQ(sconto(QStringLiteral("000001")), 0);
    EXPECT_EQ(inizio(QStringLiteral("000001")), QStringLiteral("11/07/2024"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QString::fromUtf8("Carta fedeltà scaduta in data 10/07/2024\nAzzerati sconti e reimpostata la nuova data "
                                "inizio validità 'carta fedeltà' al 11/07/2024"));

    // A card without a start date is not treated as expired: it takes the given date as its start
    // and a notice says so.
    GestisciValiditaFedelta(db, QStringLiteral("000002"), QStringLiteral("01/03/2024"));
    EXPECT_EQ(inizio(QStringLiteral("000002")), QStringLiteral("01/03/2024"));
    EXPECT_TRUE(avvisi.voci.last().testo.endsWith(QStringLiteral("aggiornata al 01/03/2024")));
    GestisciValiditaFedelta(db, QStringLiteral("000003"), QStringLiteral("01/03/2024"));
    EXPECT_EQ(inizio(QStringLiteral("000003")), QString());

    EXPECT_EQ(GetClienteDaBarcodeFidelity(db, QStringLiteral("BAR000002")), QStringLiteral("000002"));
    // An unknown barcode gives an empty customer code.
    EXPECT_EQ(GetClienteDaBarcodeFidelity(db, QStringLiteral("NESSUNO")), QString());
}

TEST_P(FedeltaERischio, ScontoSoloQuandoCambia)
{
    cliente(QStringLiteral("000001"), QStringLiteral("si"), QString(), 5);
    // The stored discount is already 5, so no notice may appear; the next call with 7.5 both
    // writes and notifies.
    ImpostaScontoCliente(db, QStringLiteral("000001"), 5, false);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    ImpostaScontoCliente(db, QStringLiteral("000001"), 7.5, false);
    EXPECT_EQ(sconto(QStringLiteral("000001")), 7.5);
    ASSERT_EQ(avvisi.voci.size(), 1);
    // The notice shows the discount with a decimal comma and two digits, whatever the number
    // passed.
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Aggiornato lo sconto su listino per il cliente al 7,50%"));
    EXPECT_EQ(avvisi.voci.at(0).icona, Avvisi::Icona::Informazione);
}

// The turnover levels and the card credit read the warehouse movements.
TEST_P(FedeltaERischio, LivelliDiScontoECreditoSulFatturato)
{
    // The starting discount of 3 matches none of the levels, so it shows whether the rule has left
    // the customer untouched.
    cliente(QStringLiteral("000001"), QStringLiteral("si"), QStringLiteral("10/01/2023"), 3);
    imposta("Sconto fedelta attivo", "1");
    // The limits are inclusive: the steps below reach exactly 500 and exactly 2000 and expect the
    // higher level at once.
    imposta("Sconto fedelta importo limite 1", "500");
    imposta("Sconto fedelta importo limite 2", "1000");
    imposta("Sconto fedelta importo limite 3", "2000");
    imposta("Sconto fedelta Sconto 1", "5");
    imposta("Sconto fedelta Sconto 2", "7");
    imposta("Sconto fedelta Sconto 3", "10");
    // The closing bar matters: a reason counts as listed only when a bar follows it, and a text
    // with no bar at all filters nothing.
    imposta("Sconto fedelta causali attive", "VEN|");
    imposta("Fidelity card: percentuale accredito card", "2");
    // Movements on this item code are redemptions of card credit. They lower the turnover but are
    // kept apart when the credit accrued is worked out.
    imposta("Fidelity card: codice storno credito card", "STORNO");
    int numero = 0;
    // Takes the next movement number by itself, so the rows stay distinct and a case gives only
    // what the rules look at: date, reason, item and amount.
    const auto movimento = [&](const QDate &data, const char *causale, const char *articolo, double importo) {
        inserisci(db,
                  QStringLiteral("Movimenti Magazzino"),
                  QStringLiteral("Numero Movimento"),
                  ++numero,
                  {{QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                   {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("Data Registrazione"), data},
                   {QStringLiteral("Causale Magazzino"), QString::fromLatin1(causale)},
                   {QStringLiteral("Codice Articolo"), QString::fromLatin1(articolo)},
                   {QStringLiteral("Importo"), Valuta::daDouble(importo).perDb()}});
    };
    // Dated in the previous calendar year: it counts towards the discount level but not towards
    // the credit of 2024.
    movimento(QDate(2023, 6, 1), "VEN", "A", 400);
    movimento(QDate(2024, 2, 1), "VEN", "A", 99.99);
    // A reason outside the active list. Were it counted, the turnover would be 5499.99 and the
    // discount would jump to the third level.
    movimento(QDate(2024, 2, 2), "RES", "A", 5000);
    AggiornaScontoFedeltaCliente(db, QStringLiteral("000001"), QStringLiteral("01/03/2024"));
    EXPECT_EQ(sconto(QStringLiteral("000001")), 3); // 499.99: below the first level
    // One cent brings the sum from 499.99 to exactly 500, the first limit.
    movimento(QDate(2024, 2, 3), "VEN", "A", 0.01);
    AggiornaScontoFedeltaCliente(db, QStringLiteral("000001"), QStringLiteral("01/03/2024"));
    EXPECT_EQ(sconto(QStringLiteral("000001")), 5);
    // With the redemption in the next line the sum is 500 + 1500 - 10 = 1990, so the second level
    // applies and not the third.
    movimento(QDate(2024, 2, 4), "VEN", "B", 1500);
    movimento(QDate(2024, 2, 5), "VEN", "STORNO", -10);
    // 1990: the redemption row lowers the turnover below the third level.
    AggiornaScontoFedeltaCliente(db, QStringLiteral("000001"), QStringLiteral("01/03/2024"));
    EXPECT_EQ(sconto(QStringLiteral("000001")), 7);
    // Brings 1990 to exactly 2000, the third limit.
    movimento(QDate(2024, 2, 6), "VEN", "B", 10);
    AggiornaScontoFedeltaCliente(db, QStringLiteral("000001"), QStringLiteral("01/03/2024"));
    EXPECT_EQ(sconto(QStringLiteral("000001")), 10);

    // Credit of the calendar year only: 1610 x 2 % accrued, 10 spent.
    double accreditato = 0, utilizzato = 0;
    // The sales of 2024 are 99.99 + 0.01 + 1500 + 10 = 1610. Two per cent of that is 32.2, and
    // less the 10 redeemed it leaves 22.2. The redemption row does not reduce the base of the
    // accrual.
    EXPECT_DOUBLE_EQ(CalcolaCreditoFidelityCard(db,
                                                QStringLiteral("000001"),
                                                QStringLiteral("01/03/2024"),
                                                accreditato,
                                                utilizzato),
                     22.2);
    EXPECT_DOUBLE_EQ(accreditato, 32.2);
    // The credit spent is reported as a positive amount although its movement is stored as -10.
    EXPECT_DOUBLE_EQ(utilizzato, 10);
    // Reason lists: "VEN|RES" counts VEN only, "VEN|RES|" both, "VEN" every reason.
    const QDate da(2024, 1, 1), a(2024, 12, 31);
    // The 1600 is the 1610 of sales less the redemption of 10. RES has no bar after it here, so
    // its 5000 is left out until the next check adds the bar.
    EXPECT_DOUBLE_EQ(CalcolaFatturatoFedelta(db, QStringLiteral("000001"), da, a, QStringLiteral("VEN|RES"), {}), 1600);
    EXPECT_DOUBLE_EQ(CalcolaFatturatoFedelta(db, QStringLiteral("000001"), da, a, QStringLiteral("VEN|RES|"), {}), 6600);
    EXPECT_DOUBLE_EQ(CalcolaFatturatoFedelta(db, QStringLiteral("000001"), da, a, QStringLiteral("XX"), {}), 6600);
    // A period whose end comes before its start gives 0 and no error.
    EXPECT_EQ(CalcolaFatturatoFedelta(db, QStringLiteral("000001"), a, da, QString(), {}), 0);
}

// Rows in another currency count in the account currency, each divided by its own rate (a
// rate of 0 or none counting as 1).
TEST_P(FedeltaERischio, FatturatoInValutaDiConto)
{
    const struct
    {
        double importo;
        // A QVariant so that one of the rows can store a typed Null, which a double could not
        // express.
        QVariant cambio;
    } righe[] = {{100, 1}, {300, 2}, {50, 0.5}, {7, 0}, {3, QVariant(QMetaType::fromType<double>())}, {30, 2}};
    int numero = 0;
    for (const auto &r : righe)
        inserisci(db,
                  QStringLiteral("Movimenti Magazzino"),
                  QStringLiteral("Numero Movimento"),
                  ++numero,
                  {{QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                   {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("Data Registrazione"), QDate(2024, 3, 1)},
                   {QStringLiteral("Causale Magazzino"), QStringLiteral("VEN")},
                   {QStringLiteral("Codice Articolo"), QStringLiteral("A")},
                   {QStringLiteral("Importo"), Valuta::daDouble(r.importo).perDb()},
                   {QStringLiteral("Cambio"), r.cambio}});
    // The period covers the single date the rows share, so only the conversion decides the total.
    // Dividing the sum of the amounts by one common rate could not give 375.
    const QDate da(2024, 1, 1), a(2024, 12, 31);
    // 100 + 150 + 100 + 7 + 3 + 15
    EXPECT_DOUBLE_EQ(CalcolaFatturatoFedelta(db, QStringLiteral("000001"), da, a, QString(), {}), 375);
    // The rows carry item A, so passing A as the redemption code selects the same rows and must
    // convert them in the same way.
    EXPECT_DOUBLE_EQ(CalcolaStornoFidelityCard(db, QStringLiteral("000001"), da, a, QString(), QStringLiteral("A")),
                     375);
}

TEST_P(FedeltaERischio, ResiduoScadenzeEGiorniEsito)
{
    int n = 0;
    // Amounts are passed as text and parsed into Valuta, so 33.33 does not go through a double.
    // The parse result is dereferenced unchecked: a text that does not parse must not be passed.
    const auto scadenza = [&](const char *tipo, const char *importo, const char *pagato, double cambio, int unificata) {
        inserisci(db,
                  QStringLiteral("Scadenziario"),
                  QStringLiteral("Numero Progressivo"),
                  ++n,
                  {{QStringLiteral("tipo"), QString::fromLatin1(tipo)},
                   {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                   {QStringLiteral("Importo Scadenza"), Valuta::daTesto(QString::fromLatin1(importo))->perDb()},
                   {QStringLiteral("Importo Pagato"), Valuta::daTesto(QString::fromLatin1(pagato))->perDb()},
                   {QStringLiteral("Cambio"), cambio},
                   {QStringLiteral("Flag Unificata"), unificata}});
    };
    // Partly paid: 100 - 40 leaves 60. With the 100 and the 33.33 of the next two rows the
    // customer's residue is 193.33.
    scadenza("CL", "100", "40", 1, 0);
    scadenza("CL", "125", "0", 1.25, 0); // 125 in a currency at 1.25: 100
    scadenza("CL", "33.33", "0", 0, 0);  // a rate of 0 counts as 1
    scadenza("CL", "500", "0", 1, 2);    // merged into another: never counts
    // Stored under the same code as the customer rows, so only the type keeps these 70 apart: C
    // reads the CL rows and F the FO rows.
    scadenza("FO", "70", "0", 1, 0);
    EXPECT_EQ(GetResiduoScadenzeCliFor(db, QStringLiteral("000001"), QStringLiteral("C")),
              *Valuta::daTesto(QStringLiteral("193.33")));
    EXPECT_EQ(GetResiduoScadenzeCliFor(db, QStringLiteral("000001"), QStringLiteral("F")), Valuta::daIntero(70));
    // A code with no due dates gives a zero amount.
    EXPECT_EQ(GetResiduoScadenzeCliFor(db, QStringLiteral("000002"), QStringLiteral("C")), Valuta());

    GiorniEsitoEffetti g;
    // A leftover value, so that the failed read below has to reset it to 0.
    g.rb = 9;
    // The company table may or may not hold a row already. Reading with no row can be tested only
    // in the first case, and both branches end with the same days stored.
    if (!leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\"")).toInt()) {
        EXPECT_FALSE(GetGiorniEsitoEffetti(db, g));
        EXPECT_EQ(g.rb, 0);
        inserisci(db,
                  QStringLiteral("Tabella Azienda"),
                  QStringLiteral("Giorni esito RB"),
                  10,
                  {{QStringLiteral("Giorni esito Tratte"), 20}});
    } else {
        Query q(db);
        ASSERT_TRUE(
            q.esegui(QStringLiteral(
                         "UPDATE \"Tabella Azienda\" SET \"Giorni esito RB\" = 10, \"Giorni esito Tratte\" = 20, "
                         "\"Giorni esito Avvisi\" = NULL"),
                     {}));
    }
    ASSERT_TRUE(GetGiorniEsitoEffetti(db, g));
    EXPECT_EQ(g.rb, 10);
    EXPECT_EQ(g.tratte, 20);
    // Days that were never set, or were set to Null by the update, read as 0.
    EXPECT_EQ(g.avvisi, 0);
}

// Without an instantiation the TEST_P cases above would be compiled but not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FedeltaERischio);

} // namespace
