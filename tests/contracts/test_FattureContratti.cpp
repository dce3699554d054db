/*
 * Checks the contract invoicing run stage by stage against the contracts the tests insert.
 * CercaScadenze turns a selection into a list of contracts and a list of due dates, each date
 * pointing at its contract; Numera then writes invoice numbers into those same contracts.
 * RighePiano turns the two lists into the fields of the plan, ComponiRigaPiano sets one row at
 * fixed widths and ScriviPiano puts the rows in a file. A row carries the number its contract
 * holds when RighePiano is called, so numbering comes first.
 */
#include "ProvaContratti.h"

#include "contracts/FattureContratti.h"
#include "core/Ambiente.h"
#include "documents/PianiGenerazione.h"

#include <QDir>
#include <QFile>

// The invoicing run's walk and numbering: which contracts fall due, one invoice per customer
// numbered past the numbers the series already holds, and the plan's lines byte for byte.

namespace {

using FattureContratti::Scadenza;

class FattureContrattiTest : public ProvaContratti
{
protected:
    // The other fields keep their defaults, and the first expected list depends on them:
    // instalments already invoiced are left out, while a contract with nothing billable stays in.
    static FattureContratti::Selezione maggio()
    {
        FattureContratti::Selezione s;
        s.da = QDate(2023, 5, 1);
        s.a = QDate(2023, 5, 31);
        return s;
    }

    // Gives customer/code/day and month for each due date, in the order of the search. The log is
    // replaced, not added to, so a second call with the same list holds its own messages only.
    QStringList scadenze(const FattureContratti::Selezione &s, QStringList *log = nullptr)
    {
        const auto e = FattureContratti::CercaScadenze(db, s);
        EXPECT_TRUE(e);
        // EXPECT_TRUE records the failure but goes on, so a failed search has to be caught here
        // before e is dereferenced.
        if (!e)
            return {};
        if (log)
            *log = e->log;
        QStringList r;
        for (const Scadenza &x : e->scadenze.date)
            r << e->scadenze.di(x).cliente + u'/' + e->scadenze.di(x).codice + u'/'
                     + x.scadenza().toString(QStringLiteral("dd/MM"));
        return r;
    }
};

TEST_P(FattureContrattiTest, QualiContrattiScadono)
{
    const QString a = QStringLiteral("000012"), b = QStringLiteral("000013");
    // Weekly from 2 January: 17 steps of 7 days, 119 in all, land on 1 May, hence the five dates
    // from 01/05 to 29/05.
    contratto(QStringLiteral("SETT"), a, QDate(2023, 1, 2), 0);
    contratto(QStringLiteral("10"), b, QDate(2023, 1, 15));
    contratto(QStringLiteral("2"), b, QDate(2023, 1, 20));
    contratto(QStringLiteral("DISDETTO"), a, QDate(2023, 1, 1), 2, 0, 1, 1);
    // The last argument separates this contract from the next: 03/05 is covered by an invoiced
    // date of 31/05 and drops out, 04/05 comes after 30/04 and stays.
    contratto(QStringLiteral("FATTURATO"), a, QDate(2023, 1, 3), 2, 0, 1, 0, QDate(2023, 5, 31));
    contratto(QStringLiteral("PRIMA"), a, QDate(2023, 1, 4), 2, 0, 1, 0, QDate(2023, 4, 30));
    contratto(QStringLiteral("DOPO"), a, QDate(2023, 6, 1));
    contratto(QStringLiteral("x"), b, QDate(2023, 5, 5));
    // 9 is not a known periodicity: the contract gives no date and one line of the log, and the
    // other contracts still come out.
    contratto(QStringLiteral("STRANO"), b, QDate(2023, 5, 5), 9);
    contratto(QStringLiteral("ZERO"), b, QDate(2023, 5, 6), 2, 0, 0);
    riga(QStringLiteral("ZERO"), b, 1, 2, 5, 1); // invoiced already: nothing billable

    QStringList log;
    // Ordered by customer, then code, then date. Contract x is due on 5 May, but its code sorts
    // beyond the default upper limit; it turns up below once aContratto is zz.
    EXPECT_EQ(scadenze(maggio(), &log),
              (QStringList{QStringLiteral("000012/PRIMA/04/05"),
                           QStringLiteral("000012/SETT/01/05"),
                           QStringLiteral("000012/SETT/08/05"),
                           QStringLiteral("000012/SETT/15/05"),
                           QStringLiteral("000012/SETT/22/05"),
                           QStringLiteral("000012/SETT/29/05"),
                           QStringLiteral("000013/10/15/05"),
                           QStringLiteral("000013/2/20/05"),
                           QStringLiteral("000013/ZERO/06/05")}));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Contratto n. STRANO del cliente 000013")))
        << log.first().toStdString();

    // Contract codes compare code unit by code unit: "10" before "2", a small letter after "Z".
    FattureContratti::Selezione s = maggio();
    s.daContratto = QStringLiteral("10");
    // "2" already exceeds "1Z" at its first character, so the range keeps "10" alone.
    s.aContratto = QStringLiteral("1Z");
    EXPECT_EQ(scadenze(s), QStringList{QStringLiteral("000013/10/15/05")});
    // A new selection drops the code limits set above; the number 13 matches the customer stored
    // as 000013.
    s = maggio();
    s.daCliente = 13;
    EXPECT_EQ(scadenze(s),
              (QStringList{QStringLiteral("000013/10/15/05"),
                           QStringLiteral("000013/2/20/05"),
                           QStringLiteral("000013/ZERO/06/05")}));
    s.aContratto = QStringLiteral("zz");
    EXPECT_TRUE(scadenze(s).contains(QStringLiteral("000013/x/05/05")));

    // Everything due, the last invoiced date aside; nothing billable is told and left out.
    s = maggio();
    s.soloNonFatturati = false;
    s.soloConImporto = true;
    const QStringList tutte = scadenze(s, &log);
    EXPECT_TRUE(tutte.contains(QStringLiteral("000012/FATTURATO/03/05")));
    EXPECT_FALSE(tutte.join(u' ').contains(QStringLiteral("ZERO")));
    EXPECT_TRUE(log.contains(QStringLiteral("Contratto in scadenza n. ZERO del cliente 000013 non fatturato perchè non "
                                            "è stato trovato nessun importo fatturabile")));
}

TEST_P(FattureContrattiTest, UnaFatturaPerClienteNumeriLiberiDellaSerie)
{
    // Weekly, so five instalments in May; with A2 customer 000012 has six, and they must share one
    // number.
    contratto(QStringLiteral("A1"), QStringLiteral("000012"), QDate(2023, 1, 2), 0);
    contratto(QStringLiteral("A2"), QStringLiteral("000012"), QDate(2023, 5, 10));
    contratto(QStringLiteral("B1"), QStringLiteral("000013"), QDate(2023, 5, 10));
    contratto(QStringLiteral("C1"), QStringLiteral("000042"), QDate(2023, 5, 10));
    // Number 8 of series A is taken: the second invoice skips it; series B is another counter.
    esegui(QStringLiteral("DELETE FROM \"Fatture\""));
    for (const auto &[numero, serie] : {std::pair{8, "A"}, std::pair{9, "B"}})
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Fatture"),
                                  {{QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), QString::fromLatin1(serie)},
                                   {QStringLiteral("Data"), QDate(2023, 4, 1)}}));
    auto e = FattureContratti::CercaScadenze(db, maggio());
    ASSERT_TRUE(e);
    FattureContratti::Scadenze &voci = e->scadenze;
    // The result counts invoices, not the eight instalments. Starting at 7, customer 000012 gets
    // 7, 8 is passed over, 000013 gets 9 and 000042 gets 10.
    EXPECT_EQ(FattureContratti::Numera(db, voci, 7, QStringLiteral("A")), 3);
    QStringList numeri;
    for (const Scadenza &v : std::as_const(voci.date))
        numeri << voci.di(v).codice + u'=' + QString::number(voci.di(v).numero);
    EXPECT_EQ(numeri,
              (QStringList{QStringLiteral("A1=7"),
                           QStringLiteral("A1=7"),
                           QStringLiteral("A1=7"),
                           QStringLiteral("A1=7"),
                           QStringLiteral("A1=7"),
                           QStringLiteral("A2=7"),
                           QStringLiteral("B1=9"),
                           QStringLiteral("C1=10")}));
}

// The plan's line of invoice 12/A, field after field, and the file as written: cp1252, CR LF.
TEST_P(FattureContrattiTest, RigaDelPianoBytePerByte)
{
    FattureContratti::DatiPiano d;
    d.serie = QStringLiteral("A");
    d.dataDocumento = QStringLiteral("05/06/2024");
    d.causale = QStringLiteral("001");
    d.descrizioneCausale = QStringLiteral("VENDITE");
    d.fineIntervallo = QStringLiteral("30/06/2024");
    // The number 12 is given by hand, without Numera; the 0 in each Scadenza below is the index of
    // this contract in its list.
    const FattureContratti::Contratto c1{QStringLiteral("C1"), QStringLiteral("000042"), QDate(2024, 1, 1), 12};
    const QList<QStringList> righe = FattureContratti::RighePiano({{c1}, {Scadenza{0, QDate(2024, 6, 1)}}}, d);
    const QString attesa = QStringLiteral("12    ") + QStringLiteral("A     ") + QStringLiteral("05/06/2024")
                           + QStringLiteral("C1        ") + QStringLiteral("01/01/2024") + QStringLiteral("001")
                           + QStringLiteral("VENDITE             ") + QStringLiteral("000042") + QStringLiteral("   ")
                           + QStringLiteral("30/06/2024") + QStringLiteral("01/06/2024");
    // Checks the expected text itself: 6+6+10+10+10+3+20+6+3+10+10 is 94, so a miscounted blank
    // shows here and not as a puzzling difference below.
    ASSERT_EQ(attesa.size(), 94);
    EXPECT_EQ(ComponiRigaPiano(TipoPiano::FatturaContratto, righe.value(0)), attesa);

    d.descrizioneCausale = QStringLiteral("Più servizi è così");
    const QString cartella = Ambiente::cartellaProgramma() + QStringLiteral("/piani");
    // The due date is left empty this time: its ten columns must still be there, or the record
    // would come out shorter.
    ASSERT_TRUE(
        ScriviPiano(cartella, TipoPiano::FatturaContratto, FattureContratti::RighePiano({{c1}, {Scadenza{0, {}}}}, d)));
    QFile f(cartella + QStringLiteral("/FATTCONT.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray byte = f.readAll();
    // 94 characters plus CR LF. In UTF-8 the three accented letters would take two bytes each and
    // the size would be 99.
    ASSERT_EQ(byte.size(), 96);
    // The description starts at column 45, after 6+6+10+10+10+3, and its 18 characters are filled
    // to 20. A blank follows each hex escape and ends it; a hex digit there would be read as part
    // of the escape.
    EXPECT_EQ(byte.mid(45, 20), QByteArray("Pi\xf9 servizi \xe8 cos\xec  "));
    EXPECT_EQ(byte.right(2), QByteArray("\r\n"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FattureContrattiTest);

} // namespace
