/*
 * Turns the selected invoices into fixed-width text records and gathers beside them a list of
 * problems in plain sentences. ExportFattureFilConad reads the headers first, then the rows of one
 * invoice at a time: a descriptive row naming a delivery note opens a group, and the product rows
 * after it are written under that group's number. The Record helper lays out the columns and adds
 * to the same problem list when a value is too wide, so formatting and checking share one pass.
 * Both lists stay in memory until the whole selection has been read, and then the two files are
 * written.
 */
#include "exchange/EsportazioneFilconad.h"

#include "core/CampoRecordFisso.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/FileInUscita.h"
#include "core/Formattazione.h"
#include "core/TestoAnsi.h"
#include "core/TestoUtf8.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheContabili.h"
#include "exchange/RecordFisso.h"
#include "rules/SerieDocumenti.h"

#include <QDateTime>
#include <QDir>
#include <QHash>

namespace EsportazioneFilconad {

namespace {

// The destination and the customer code of a delivery note are looked up through this one table
// name, so both come from the same document.
const QString TabellaDdt = QStringLiteral("Documenti di trasporto");

// A missing or unreadable date still fills six columns with blanks, so the fields after it keep
// their positions. 10 January 2020 gives 200110.
QString yymmdd(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyMMdd")) : QString(6, QLatin1Char(' '));
}

// 10/01/2020 matches the first pattern, 10/01/20 only the second. The century Qt gives a two-digit
// year does not show in the record, since yymmdd writes two digits back. Text that fits neither
// pattern gives an invalid date, which ends up as blanks.
QDate dataDaTesto(const QString &t)
{
    for (const char *f : {"d/M/yyyy", "d/M/yy"}) {
        const QDate d = QDate::fromString(t.trimmed(), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// A number through its pattern, the decimal comma and any point taken away: implied decimals.
QString numeroImplicito(double v, const QString &maschera)
{
    // With the pattern ####0.00 a quantity of 12.5 is formatted as 12,50 and comes out as 1250.
    return FormattaMaschera(v, maschera).remove(QLatin1Char(',')).remove(QLatin1Char('.'));
}

double aliquotaDaTesto(const QString &t)
{
    return QString(t).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// One invoice's record writer: the "right" rule (trimmed, blanks on the left, its first
// characters when longer) tells each value that did not fit, as a problem of the invoice.
class Record
{
public:
    // The problem list is held by reference, so it must outlive the Record; messages from all the
    // records of a run collect in it in the order they arise.
    Record(QStringList &problemi, const QString &fattura)
        : m_problemi(problemi)
        , m_fattura(fattura)
    {}
    Record &destra(const QString &v, int n, const char *campo)
    {
        // Width is measured on the converted and trimmed text, the same text that is cut and
        // padded below, so the check and the written field cannot disagree.
        const QString t = TestoAnsi::unCarattereAByte(TestoCampoFisso(v).trimmed());
        if (t.size() > n)
            m_problemi << QStringLiteral("Nella fattura n. ") + m_fattura + QStringLiteral(" il valore '") + t
                              + QStringLiteral("' del campo ") + QLatin1String(campo)
                              + QStringLiteral(" supera le %1 posizioni del tracciato FILCONAD: riportati i primi "
                                               "%1 caratteri.")
                                    .arg(n);
        // The field comes out exactly n characters wide: with n = 6, 45 gets four blanks in front
        // and 12345678 is cut to 123456. An empty value gives n blanks and no problem.
        m_r.letterale(t.left(n).rightJustified(n, QLatin1Char(' ')));
        return *this;
    }
    Record &sinistra(const QString &v, int n)
    {
        // Adds nothing to the problem list, unlike destra.
        m_r.testo(v, n);
        return *this;
    }
    Record &letterale(const QString &v)
    {
        m_r.letterale(v);
        return *this;
    }
    Record &spazi(int n)
    {
        m_r.spazi(n);
        return *this;
    }
    QString valore() const { return m_r.valore(); }

private:
    RecordFisso m_r;
    QStringList &m_problemi;
    QString m_fattura;
};

struct Testata
{
    qint64 numero = 0;
    QString serie;
    QDate data;
    bool notaCredito = false;
    double trasporto = 0;
    double sconti = 1; // the header's three discounts as one factor
};

// Rows are kept until the whole invoice is in, because the transport share of an item depends on
// the total quantity, known only after the last row.
struct Riga
{
    QString codice, descrizione, descrizione2, unita, iva;
    double quantita = 0, prezzo = 0, sconto1 = 0, sconto2 = 0;
};

bool scrivi(const QString &file, const QByteArray &testo)
{
    // A folder that could not be made shows up as a failed write in the next step.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Handed to the partner: whole or not at all, readable by its owner only.
    return FileInUscita::scriviSubito(file, testo);
}

} // namespace

QString FileErrori()
{
    return Ambiente::cartellaTempSessione() + QStringLiteral("/ErroriExportFilconad.txt");
}

// In the header's example the 12-character prefix goes, the date is what follows DEL, and the
// leading digits give number 45; the rest, /B, loses its slash and gives series B. Matching works
// on upper-case text, so the series comes out in capitals. False leaves rif untouched; true can
// still come with empty fields.
bool LeggiRiferimentoDdt(const QString &descrizione, RiferimentoDdt &rif)
{
    const QString t = descrizione.toUpper();
    if (!t.startsWith(QLatin1String("DA D.D.T. N.")))
        return false;
    const QString resto = t.mid(12).trimmed();
    const qsizetype del = resto.indexOf(QLatin1String("DEL"));
    rif.data = del < 0 ? QString() : resto.mid(del + 3).trimmed();
    const QString prima = del < 0 ? resto : resto.left(del);
    qsizetype i = 0;
    // In "45 DEL 10/01/20" the part before DEL keeps its trailing blank, so the scan stops there
    // and 45 is a number with an empty series. A plain "45" with no DEL runs to the end and takes
    // the branch below.
    while (i < prima.size() && prima.at(i).isDigit())
        ++i;
    // Digits alone give neither number nor series, as the reference was always read.
    if (i >= prima.size()) {
        rif.numero.clear();
        rif.serie.clear();
        return true;
    }
    rif.numero = prima.left(i).trimmed();
    rif.serie = prima.mid(i).trimmed();
    if (rif.serie.startsWith(QLatin1Char('/')))
        rif.serie = rif.serie.mid(1);
    return true;
}

Esito ExportFattureFilConad(DatabaseAzienda &db, const QString &file, const Selezione &s)
{
    Esito e;
    // Conditions and bound values grow in step: the placeholders are positional, so a condition
    // added without its value would shift the ones after it.
    QStringList condizioni;
    QVariantList valori;
    // Bounds are midnights, and the upper one is the following day with a strict comparison: an
    // end date of 31 January becomes "before 1 February 00:00", so invoices stored with a time on
    // the last day are included.
    const auto giorno = [](const QDate &d, int piu) { return QDateTime(d.addDays(piu), QTime(0, 0)); };
    if (s.daData.isValid() && s.aData.isValid()) {
        condizioni << QStringLiteral("\"Data\" >= ? AND \"Data\" < ?");
        valori << giorno(s.daData, 0) << giorno(s.aData, 1);
    } else if (s.daData.isValid()) {
        condizioni << QStringLiteral("\"Data\" >= ?");
        valori << giorno(s.daData, 0);
    } else if (s.aData.isValid()) {
        condizioni << QStringLiteral("\"Data\" < ?");
        valori << giorno(s.aData, 1);
    }
    if (s.daNumero != 0 && s.aNumero != 0) {
        condizioni << QStringLiteral("\"Numero\" BETWEEN ? AND ?");
        valori << s.daNumero << s.aNumero;
    } else if (s.daNumero != 0) {
        condizioni << QStringLiteral("\"Numero\" >= ?");
        valori << s.daNumero;
    } else if (s.aNumero != 0) {
        condizioni << QStringLiteral("\"Numero\" <= ?");
        valori << s.aNumero;
    }
    if (!s.serie.trimmed().isEmpty()) {
        condizioni << QStringLiteral("\"Serie\" = ?");
        valori << s.serie.trimmed();
    }
    if (!s.cliente.trimmed().isEmpty()) {
        condizioni << QStringLiteral("\"Codice Cliente\" = ?");
        valori << s.cliente.trimmed();
    }
    QString sql = QStringLiteral(
        "SELECT \"Numero\", \"Serie\", \"Data\", \"Tipo documento\", \"Spese di trasporto\", \"Sconto Pagamento %\", "
        "\"Sconto (cliente)%\", \"Sconto2 (cliente)%\" FROM \"Fatture\"");
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE (") + condizioni.join(QStringLiteral(") AND (")) + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY \"Numero\", \"Serie\"");
    Query q(db);
    if (!q.esegui(sql, valori)) {
        e.errore = true;
        return e;
    }
    QList<Testata> testate;
    while (q.next()) {
        Testata t;
        t.numero = q.intero(QStringLiteral("Numero"));
        t.serie = q.testo(QStringLiteral("Serie"));
        t.data = q.data(QStringLiteral("Data")).date();
        // Anything but this wording, case and outer blanks aside, counts as an ordinary invoice,
        // an empty type included.
        t.notaCredito = q.testo(QStringLiteral("Tipo documento"))
                            .trimmed()
                            .compare(QLatin1String("NOTA CREDITO"), Qt::CaseInsensitive)
                        == 0;
        t.trasporto = q.numero(QStringLiteral("Spese di trasporto"));
        // Percentages are chained, not added: 10 and 5 give 0.9 * 0.95 = 0.855, and a zero leaves
        // the factor unchanged.
        t.sconti = (1 - q.numero(QStringLiteral("Sconto Pagamento %")) / 100)
                   * (1 - q.numero(QStringLiteral("Sconto (cliente)%")) / 100)
                   * (1 - q.numero(QStringLiteral("Sconto2 (cliente)%")) / 100);
        testate << t;
    }
    q.qt().finish();

    Query righe(db);
    QStringList record, problemi;
    QHash<QString, std::pair<double, QString>> aliquote; // VAT code: rate and its kind
    // Runs on through the whole export without restarting at each invoice, so a group number has
    // one "01" record in the file and the "02" records can be tied to it.
    int gruppo = 0;
    for (const Testata &t : std::as_const(testate)) {
        ++e.fatture;
        const QString serie = t.serie.trimmed();
        const QString fattura = QString::number(t.numero) + (serie.isEmpty() ? QString() : QLatin1Char('/') + serie)
                                + QStringLiteral(" del ") + t.data.toString(QStringLiteral("dd/MM/yy"));
        avvisi().barraStato(QStringLiteral("Elaborazione documento n. ") + QString::number(t.numero) + t.serie);
        // The row order carries meaning: the loop below takes a -D row as the start of a group for
        // the products after it, so in another order they would land under the wrong delivery
        // note.
        if (!righe.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo "
                                         "2\", \"Unita Misura\", \"Quantità\", \"Prezzo Unitario\", \"1°sconto\", "
                                         "\"2°sconto\", \"Codice IVA\" FROM \"Movimenti Magazzino\" WHERE \"Tipo "
                                         "documento\" = 'F' AND \"Numero\" = ? AND %1 ORDER BY \"Numero Riga\"")
                              .arg(CondizioneSerie(QStringLiteral("\"Serie\""), ValoreSerie(serie))),
                          {t.numero, ValoreSerie(serie)})) {
            e.errore = true;
            avvisi().barraStato(QString());
            return e;
        }
        QList<Riga> lette;
        double quantitaTotale = 0;
        while (righe.next()) {
            Riga r;
            r.codice = righe.testo(QStringLiteral("Codice Articolo"));
            r.descrizione = righe.testo(QStringLiteral("Descrizione Articolo"));
            r.descrizione2 = righe.testo(QStringLiteral("Descrizione Articolo 2"));
            r.unita = righe.testo(QStringLiteral("Unita Misura"));
            r.quantita = righe.numero(QStringLiteral("Quantità"));
            r.prezzo = righe.numero(QStringLiteral("Prezzo Unitario"));
            r.sconto1 = righe.numero(QStringLiteral("1°sconto"));
            r.sconto2 = righe.numero(QStringLiteral("2°sconto"));
            r.iva = righe.testo(QStringLiteral("Codice IVA"));
            quantitaTotale += r.quantita;
            lette << r;
        }
        righe.qt().finish();
        const qint64 totale = ArrotondaIntero(quantitaTotale);
        // Transport is spread over the rounded total quantity: 30.00 over 12 pieces gives 2.5
        // each, written as 2500. With a total of zero there is nothing to divide by and the share
        // is 0.
        double trasportoUnitario = totale == 0 ? 0 : t.trasporto / double(totale);
        if (trasportoUnitario == 0)
            trasportoUnitario = 0; // no "-0000" for a credit note without transport

        // Starts again for each invoice, so that its first products cannot fall into the last
        // group of the invoice before.
        bool senzaGruppo = true;
        for (const Riga &r : std::as_const(lette)) {
            const QString codice = r.codice.trimmed().toUpper();
            if (codice == QLatin1String("-D")) {
                RiferimentoDdt ddt;
                // The two description fields are joined first, so a reference split across them is
                // still read. A descriptive row that is no reference opens no group and writes no
                // record; later products stay in the current group.
                if (!LeggiRiferimentoDdt(r.descrizione + r.descrizione2, ddt))
                    continue;
                ++gruppo;
                const QString nomeDdt = ddt.numero + (ddt.serie.isEmpty() ? QString() : QLatin1Char('/') + ddt.serie)
                                        + QStringLiteral(" del ") + ddt.data;
                const QString destinazione = GetDestinazioneDocumento(db, TabellaDdt, ddt.numero, ddt.serie).trimmed();
                // The problem does not hold the record back: it is written with 15 blanks as
                // destination.
                if (destinazione.isEmpty())
                    problemi << QStringLiteral("Destinazione mancante nel DDT n. ") + nomeDdt
                                    + QStringLiteral(" riportato nella fattura n. ") + fattura;
                const QString cliente = GetCodiceClienteDocumento(db, TabellaDdt, ddt.numero, ddt.serie).trimmed();
                if (cliente != s.cliente.trimmed())
                    problemi << QStringLiteral("Attenzione nel DDT n. ") + nomeDdt
                                    + QStringLiteral(" riportato nella fattura n. ") + fattura
                                    + QStringLiteral(" è stato riscontrato il codice cliente '") + cliente
                                    + QStringLiteral("' che è diverso da quello indicato sulla fattura.");
                Record rec(problemi, fattura);
                rec.letterale(QStringLiteral("01"))
                    .destra(QString::number(gruppo), 5, "contatore")
                    .destra(QString::number(t.numero), 6, "numero fattura")
                    .letterale(yymmdd(t.data))
                    .destra(ddt.numero, 6, "numero DDT")
                    .letterale(yymmdd(dataDaTesto(ddt.data)))
                    .spazi(46)
                    .destra(destinazione, 15, "destinazione")
                    .spazi(2)
                    .letterale(QStringLiteral("EUR"));
                record << rec.valore();
                senzaGruppo = false;
                continue;
            }
            // Products met before a delivery note get a substitute group with note number 0. Its
            // run of 6 + 46 + 15 + 2 blanks covers note date, filler, destination and filler, so
            // both kinds of group record are 97 characters long. The flag then drops, so this is
            // reported at most once per invoice.
            if (senzaGruppo) {
                ++gruppo;
                Record rec(problemi, fattura);
                rec.letterale(QStringLiteral("01"))
                    .destra(QString::number(gruppo), 5, "contatore")
                    .destra(QString::number(t.numero), 6, "numero fattura")
                    .letterale(yymmdd(t.data))
                    .destra(QStringLiteral("0"), 6, "numero DDT")
                    .spazi(6 + 46 + 15 + 2)
                    .letterale(QStringLiteral("EUR"));
                record << rec.valore();
                problemi << QStringLiteral("Nella fattura n. ") + fattura
                                + QStringLiteral(" sono state riscontrate alcune righe in cui mancano i riferimenti al "
                                                 "DDT e quindi l'informazione relativa alla destinazione della merce "
                                                 "richiesta obbligatoriamente.");
                senzaGruppo = false;
            }
            if (codice == QLatin1String("-M"))
                problemi << QStringLiteral("Attenzione nella fattura n. ") + fattura
                                + QStringLiteral(" è stato utilizzando un codice generico -M mentre per tutte le righe "
                                                 "della fattura sono richiesti i codici esatti delle merci");
            // A VAT code is looked up once per run and kept with a digit taken from its first
            // character: 8 gives 8, 9 gives 7, anything else gives 1. For an empty code a null
            // character stands in, since at(0) needs a character to read.
            auto it = aliquote.find(r.iva);
            if (it == aliquote.end()) {
                QString c = r.iva;
                const QChar primo = r.iva.isEmpty() ? QChar() : r.iva.at(0);
                it = aliquote.insert(r.iva,
                                     {aliquotaDaTesto(GetAliquotaIva(db, c)),
                                      primo == QLatin1Char('8')   ? QStringLiteral("8")
                                      : primo == QLatin1Char('9') ? QStringLiteral("7")
                                                                  : QStringLiteral("1")});
            }
            // Price 10 with row discounts 10 and 5 and a header factor of 0.9 gives 7.695, written
            // as 7695 after five blanks. The net price is not rounded before it is multiplied by
            // the quantity, so the amount can differ slightly from the written price times the
            // quantity.
            const double netto = r.prezzo * (1 - r.sconto1 / 100) * (1 - r.sconto2 / 100) * t.sconti;
            Record rec(problemi, fattura);
            // The patterns fit their fields: five digits plus two decimals fill the 7 columns of
            // the quantity, six plus three the 9 of price and amount. A larger number is cut by
            // destra, which reports it.
            rec.letterale(QStringLiteral("02"))
                .destra(QString::number(gruppo), 5, "contatore")
                .destra(r.codice, 15, "codice articolo")
                .sinistra(r.descrizione, 30)
                .destra(r.unita, 2, "unità di misura")
                .destra(numeroImplicito(r.quantita, QStringLiteral("####0.00")), 7, "quantità")
                .destra(numeroImplicito(netto, QStringLiteral("#####0.000")), 9, "prezzo netto")
                .destra(numeroImplicito(netto * r.quantita, QStringLiteral("#####0.000")), 9, "importo")
                .spazi(4)
                .letterale(it->first == 0 ? QStringLiteral("2") : QStringLiteral(" "))
                .destra(FormattaMaschera(it->first, QStringLiteral("#0")), 2, "aliquota")
                .spazi(1)
                .letterale(it->second)
                .spazi(11)
                .destra(numeroImplicito(trasportoUnitario, QStringLiteral("#0.000")), 5, "trasporto unitario")
                .spazi(1)
                .letterale(t.notaCredito ? QStringLiteral("1") : QStringLiteral(" "))
                .spazi(16);
            record << rec.valore();
            ++e.righe;
        }
    }
    avvisi().barraStato(QString());

    QStringList log{QString(87, QLatin1Char('-')),
                    QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss"))
                        + QStringLiteral(" - ERRORI RISCONTRATI IN FASE DI GENERAZIONE DEL FILE FILCONAD"),
                    QString(87, QLatin1Char('-'))};
    log << problemi;
    // Counts the problems alone, without the three heading lines, which are written even when
    // there are none.
    e.problemi = int(problemi.size());
    // If the error file cannot be written the test stops there and the export file is left alone.
    // A selection without records still writes an empty export file.
    if (!scrivi(FileErrori(), TestoUtf8::unisciRighe(log))
        || !scrivi(file, record.isEmpty() ? QByteArray() : TestoAnsi::unisciRighe(record)))
        e.errore = true;
    return e;
}

} // namespace EsportazioneFilconad
