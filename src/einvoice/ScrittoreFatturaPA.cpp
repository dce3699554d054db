/*
 * Turns a sales document and the data gathered for it into the XML of an Italian electronic
 * invoice, checks it and writes it to disk. One builder object does the work: it checks the
 * parties, merges the VAT slots, collects the references found in descriptive rows, then writes
 * header, lines, summary and payments in schema order. Problems do not stop it; they pile up in
 * one shared list, and the XML is handed out only if none of them is blocking. Amounts are
 * compared and added in whole cents, so that the lines of a slot add up exactly to its taxable
 * amount. Two values known only at the end, the total and some line numbers, are first written as
 * placeholders and then replaced. An optional last check validates the bytes with libxml2 against
 * a schema file kept in a cache shared between threads.
 */
#include "einvoice/ScrittoreFatturaPA.h"

#include "core/FileInUscita.h"
#include "core/Formattazione.h"
#include "core/LibreriaXml.h"
#include "documents/TotaliDocumento.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// The namespace goes on the root element alone; costruisci writes the inner elements without one.
const QString NsFattura = QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");

// Money in whole cents, half away from zero (the file carries two decimals).
qint64 centesimi(const Valuta &v)
{
    // The raw value counts ten-thousandths, so 1.2350 is 12350 and (12350 + 50) / 100 gives 124
    // cents, while 12349 gives 123. Integer division truncates toward zero, so a negative value is
    // turned positive before rounding and then back: -12350 gives -124.
    const qint64 g = v.grezzo();
    return g >= 0 ? (g + 50) / 100 : -((-g + 50) / 100);
}

// The sign is written apart from the digits because the whole part of a small negative amount is
// zero and would lose it: -5 cents gives "-0.05". The remainder is padded to two digits, so 1205
// cents gives "12.05".
QString testoCentesimi(qint64 c)
{
    const qint64 a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// A decimal with 2 to 8 decimals, as quantities and unit prices are written.
QString testoDecimale(double v)
{
    QString t = QString::number(v, 'f', 8);
    // The condition holds while more than two digits follow the point: "1.50000000" shrinks to
    // "1.50" and stops there, and "0.12500000" becomes "0.125".
    while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char('.')) < t.size() - 3)
        t.chop(1);
    return t;
}

QString testoAliquota(double a)
{
    return QString::number(a, 'f', 2);
}

// One slot of the merged VAT summary: the document's slots whose codes differ only in the
// hundreds digit (a code and its gift variants) share one.
struct SlotFE
{
    // The code modulo 100 when the slot comes from the document's VAT table, a number above 1000
    // when it is made from the lines alone. The -1 marks an entry that has just been created and
    // still has to be filled.
    int chiave = -1;
    QString codice; // three digits, for the code's data
    double aliquota = 0;
    QString natura, riferimento;
    bool split = false;
    // Unrounded, like the two amounts below: they are summed over the merged slots first and
    // rounded to cents once, when costruisci works out the additions.
    double spese = 0;      // expenses share (the stamp duty too, when merged there)
    double imponibile = 0; // goods after every document discount
    double iva = 0;
    qint64 ivaDocumento = 0;   // cents: the document's own VAT of each slot merged here, each rounded
    // Filled by costruisci while it writes the rows, so it is complete only after the last row.
    // What it lacks to reach the taxable amount becomes the extra lines.
    qint64 righe = 0;          // cents of the lines made from the rows
    qint64 bollo = 0;          // cents of stamp duty carried by this slot
    bool bolloInSpese = false; // the stamp duty sits in the expenses share
};

// A delivery note or an invoice named in a descriptive row. An invalid `data` means that no date
// could be read; for a delivery note this is logged as an error, for an invoice the date is just
// left out.
struct RiferimentoDaRiga
{
    QString numero;
    QDate data;
    QStringList linee; // the line numbers of the goods that follow it
};

// An AltriDatiGestionali entry; empty parts are left out.
struct AltroDato
{
    QString tipo, testo;
    // Optional rather than zero when missing, because a zero is a value to be written.
    std::optional<double> numero;
    QDate data;
};

// The label and the TP code of a payment type, for the technical line.
std::pair<QString, QString> tipoPagamentoTecnico(const QString &tipo)
{
    static const QMap<QString, std::pair<QString, QString>> m
        = {{QStringLiteral("TR"), {QStringLiteral("Cambiale tratta"), QStringLiteral("TP08")}},
           {QStringLiteral("RB"), {QStringLiteral("Ricevuta bancaria"), QStringLiteral("TP11")}},
           {QStringLiteral("AB"), {QStringLiteral("Assegno"), QStringLiteral("TP04")}},
           {QStringLiteral("RD"), {QStringLiteral("Rimessa Diretta"), QStringLiteral("TP02")}},
           {QStringLiteral("CO"), {QStringLiteral("Contanti"), QStringLiteral("TP01")}},
           {QStringLiteral("CE"), {QStringLiteral("Cessioni"), QStringLiteral("TP09")}},
           {QStringLiteral("BO"), {QStringLiteral("Bonifico bancario"), QStringLiteral("TP06")}},
           {QStringLiteral("CT"), {QStringLiteral("Contrassegno"), QStringLiteral("TP03")}},
           {QStringLiteral("AC"), {QStringLiteral("Assegno circolare"), QStringLiteral("TP05")}},
           {QStringLiteral("RI"), {QStringLiteral("RID SEPA Direct Debit"), QStringLiteral("TP14")}},
           {QStringLiteral("AS"), {QStringLiteral("Assegno"), QStringLiteral("TP04")}},
           {QStringLiteral("CP"), {QStringLiteral("Carta di credito"), QStringLiteral("TP10")}},
           {QStringLiteral("GR"), {QStringLiteral("Giroc. contab. spec."), QStringLiteral("TP02")}},
           {QStringLiteral("TT"), {QStringLiteral("Tratten. somme risc."), QStringLiteral("TP02")}},
           {QStringLiteral("PA"), {QStringLiteral("Bonifico bancario"), QStringLiteral("TP06")}}};
    // An unknown type gives a pair of empty texts, not an error: pagamento reports types without a
    // method when it writes the payments.
    return m.value(tipo.trimmed().toUpper());
}

// A receipt named in a descriptive row ("Scontrino n. 15 id: ABC del 03/02/2021"), lower-cased
// first; nothing when the markers stand in another order or the number is not a number.
std::optional<AltroDato> scontrino(const QString &riga)
{
    // Everything below works on the lower-cased text, so the identifier comes out lower-cased too.
    // For the row in the comment above, the number is 15, the text "abc" and the date is what
    // TestoInData reads from "03/02/2021".
    const QString t = riga.trimmed().toLower();
    const QString marca = QStringLiteral("scontrino n.");
    const int at = int(t.indexOf(marca));
    if (at < 0)
        return std::nullopt;
    const int inizio = at + int(marca.size());
    const int id = int(t.indexOf(QLatin1String("id:")));
    const int del = int(t.indexOf(QLatin1String("del")));
    // The number ends at the first marker that is present: "id:", otherwise "del", otherwise the
    // end of the row.
    const int fineNumero = id >= 0 ? id : del >= 0 ? del : int(t.size());
    // Guards the two mid calls below against negative lengths. A marker standing before the
    // receipt number, or a "del" that comes before the end of "id:", rejects the whole row.
    if (fineNumero < inizio || (id >= 0 && del >= 0 && del < id + 3))
        return std::nullopt;
    AltroDato a;
    a.tipo = QStringLiteral("SCONTRINO");
    bool ok = false;
    const double n = t.mid(inizio, fineNumero - inizio).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    a.numero = n;
    // The identifier runs from just after "id:" to "del", or to the end of the row when there is
    // no date.
    if (id >= 0)
        a.testo = t.mid(id + 3, (del >= 0 ? del : int(t.size())) - id - 3).trimmed();
    if (del >= 0)
        a.data = TestoInData(t.mid(del + 3).trimmed());
    return a;
}

// A date of a reference row: "15/12/2026" as typed or "15/12/26" as the deferred invoices and the
// contracts write it; a two-digit year takes the century that puts it nearest the document.
QDate dataRiferimento(const QString &testo, const QDate &documento)
{
    // The year takes two or four digits and nothing else, so "1/2/021" is no date. The pattern
    // does not check the calendar; QDate does that below and gives an invalid date for
    // "31/02/2021".
    static const QRegularExpression forma(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)"));
    const auto m = forma.match(testo.trimmed());
    if (!m.hasMatch())
        return {};
    const int giorno = m.captured(1).toInt(), mese = m.captured(2).toInt(), anno = m.captured(3).toInt();
    if (m.captured(3).size() == 4)
        return QDate(anno, mese, giorno);
    // Without a document date the current day is used to choose the century.
    const QDate rif = documento.isValid() ? documento : QDate::currentDate();
    QDate scelta;
    // For a document of 05/01/2026 and the text "15/12/25" the candidates are 1925, 2025 and 2125,
    // and 2025 is the nearest. Trying the centuries on both sides matters near a turn of century,
    // where the reference and the document may lie in different ones.
    for (const int secolo : {rif.year() / 100 * 100 - 100, rif.year() / 100 * 100, rif.year() / 100 * 100 + 100}) {
        const QDate d(secolo + anno, mese, giorno);
        // A candidate can be invalid in one century and valid in another, as 29 February of year
        // 00 is in 1900 and in 2000, so invalid ones are passed over instead of ending the search.
        if (d.isValid() && (!scelta.isValid() || std::llabs(d.daysTo(rif)) < std::llabs(scelta.daysTo(rif))))
            scelta = d;
    }
    return scelta;
}

// A number with the given decimals, half away from zero.
QString testoNumero(double v, int decimali)
{
    const double f = std::pow(10.0, decimali);
    const double r = std::round(v * f) / f;
    // Rounding a small negative value gives a negative zero, which would be printed as "-0.00";
    // the test replaces it with a plain zero. For example -0.001 with two decimals comes out as
    // "0.00".
    return QString::number(r == 0 ? 0.0 : r, 'f', decimali);
}

QString testoImporto(const Valuta &v)
{
    return testoCentesimi(centesimi(v));
}

// For these types the company is the buyer and the counterpart the seller. costruisci relies on
// this answer to swap the two roles and to address the file to the company itself. `td` must
// already be trimmed and in upper case.
bool eAutofattura(const QString &td)
{
    static const QStringList tipi = {QStringLiteral("TD16"),
                                     QStringLiteral("TD17"),
                                     QStringLiteral("TD18"),
                                     QStringLiteral("TD19"),
                                     QStringLiteral("TD20"),
                                     QStringLiteral("TD22"),
                                     QStringLiteral("TD23"),
                                     QStringLiteral("TD28"),
                                     QStringLiteral("TD29")};
    return tipi.contains(td);
}

// The FatturaPA payment method of a payment type.
QString modalitaPagamento(const QString &tipo)
{
    static const QMap<QString, QString> m = {{QStringLiteral("TR"), QStringLiteral("MP06")},
                                             {QStringLiteral("RB"), QStringLiteral("MP12")},
                                             {QStringLiteral("AB"), QStringLiteral("MP02")},
                                             {QStringLiteral("RD"), QStringLiteral("MP01")},
                                             {QStringLiteral("CO"), QStringLiteral("MP01")},
                                             {QStringLiteral("CE"), QStringLiteral("MP01")},
                                             {QStringLiteral("BO"), QStringLiteral("MP05")},
                                             {QStringLiteral("CT"), QStringLiteral("MP01")},
                                             {QStringLiteral("AC"), QStringLiteral("MP03")},
                                             {QStringLiteral("RI"), QStringLiteral("MP19")},
                                             {QStringLiteral("AS"), QStringLiteral("MP02")},
                                             {QStringLiteral("CP"), QStringLiteral("MP08")},
                                             {QStringLiteral("GR"), QStringLiteral("MP15")},
                                             {QStringLiteral("TT"), QStringLiteral("MP22")},
                                             {QStringLiteral("PA"), QStringLiteral("MP23")}};
    // An empty answer means that the type has no method; pagamento turns it into a blocking error.
    return m.value(tipo.trimmed().toUpper());
}

// Pieces of at most `n` characters, cut at a blank where one is found.
QStringList aPezzi(QString t, int n)
{
    // Line breaks become blanks first, so that a piece can be cut there and no piece carries a
    // break into the element.
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    t = t.trimmed();
    QStringList out;
    while (t.size() > n) {
        // The backward search starts at index n, so a blank right after n characters still allows
        // a full piece. With n = 5, "abc defgh" gives "abc" and "defgh".
        int at = int(t.lastIndexOf(QLatin1Char(' '), n));
        // With no blank in reach the word is cut hard at n. As the text is trimmed, a blank cannot
        // stand at index 0, and each round removes at least one character, so the loop ends.
        if (at <= 0)
            at = n;
        out << t.left(at).trimmed();
        t = t.mid(at).trimmed();
    }
    if (!t.isEmpty())
        out << t;
    return out;
}

// The schema's lexical rules on the values of the built file (defined below).
void controllaFormatiSchema(const QString &xml, QStringList &errori);

// Builds one file and is then spent: the slots, the line counter and the references gathered along
// the way are not reset, so each document needs a new object. It keeps references to the document,
// the data and the error list, which must outlive it.
class Costruttore
{
public:
    Costruttore(const Documento &doc, const DatiFatturaPA &dati, QStringList &errori)
        : m_doc(doc)
        , m_dati(dati)
        , m_err(errori)
    {}

    QString costruisci();

private:
    // The "element: reason" form is relied upon elsewhere: controllaFormatiSchema takes the part
    // before the first ": " to know which elements were already reported. A message that does not
    // end in "(avviso)" blocks the file.
    void errore(const QString &elemento, const QString &motivo) { m_err << elemento + QStringLiteral(": ") + motivo; }
    // Characters outside Latin-1 are not allowed by the format: each one is replaced and logged.
    QString latino(const QString &elemento, const QString &t, int massimo);
    void scrivi(QXmlStreamWriter &w, const QString &elemento, const QString &t, int massimo, bool obbligatorio);
    void controllaSoggetto(const QString &ruolo, const SoggettoFE &s, bool azienda);
    void controllaNatura(const QString &elemento, const SlotFE &s);
    void identificativi(QXmlStreamWriter &w, const QString &ruolo, const SoggettoFE &s, bool azienda);
    void soggetto(QXmlStreamWriter &w, const QString &ruolo, const SoggettoFE &s, bool azienda);
    const CodiceIvaFE *iva(const QString &codice) const;
    bool preparaRiepilogo();
    void riferimentiDaRighe();
    void datiGenerali(QXmlStreamWriter &w, const QString &td);
    void linea(QXmlStreamWriter &w,
               const QString &descrizione,
               const QString &tipoCessione,
               qint64 totale,
               const SlotFE &slot,
               const QList<AltroDato> &altri = {},
               bool conIntento = true);
    void altroDato(QXmlStreamWriter &w, const QString &elemento, const AltroDato &a);
    // The declaration of intent of a line of nature N3.5 (nothing for other natures).
    void intento(QXmlStreamWriter &w, const QString &elemento, const QString &natura);
    // The delivery point of the DDT the rows named last, in the forms the settings ask for.
    QList<AltroDato> puntoConsegna(bool soloAutogrill) const;
    void terzoIntermediario(QXmlStreamWriter &w, const QString &elemento);
    void pagamento(QXmlStreamWriter &w);
    void allegati(QXmlStreamWriter &w);

    const Documento &m_doc;
    const DatiFatturaPA &m_dati;
    QStringList &m_err;
    // Seller from San Marino. It is set at the start of costruisci because the other methods read
    // it both when checking and when writing.
    bool m_rsm = false;
    // Filled once by preparaRiepilogo and not extended afterwards, which keeps valid the pointers
    // and the reference into it that costruisci takes while writing the lines.
    QList<SlotFE> m_slot;
    QList<RiferimentoDaRiga> m_ddt, m_fatture;
    // Number of the last line written. It is raised before the line is written, so right after a
    // call to linea it is that line's own number.
    int m_linea = 0;
    QString m_ddtCorrente; // ChiaveDdtFE of the last DDT a descriptive row named
    // San Marino: the stamp-duty, expense and discount lines are named in the first DDT of the
    // rows too; their numbers are known only once written, so a marker stands for them.
    QStringList m_lineeAggiuntive;
};

// Each character is replaced by exactly one other, so the length does not change. Text beyond the
// limit is not cut here: it is reported and returned whole, so a caller that prefers cutting does
// it before the call.
QString Costruttore::latino(const QString &elemento, const QString &t, int massimo)
{
    QString r;
    r.reserve(t.size());
    for (const QChar c : t) {
        // The euro sign and the typographic quotes, outside Latin-1, have a plain form.
        if (c == QChar(0x20AC)) {
            r += QLatin1Char('E');
            continue;
        }
        if (c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(21)) {
            r += QLatin1Char(' ');
            continue;
        }
        // Tabs and line feeds pass, while other control characters, the carriage return included,
        // are replaced. A character outside the 16-bit range is stored as two units and therefore
        // yields two question marks and two warnings.
        if (c.unicode() > 0xFF || (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))) {
            // The closing "(avviso)" makes this a warning, so the replacement alone does not stop
            // the file.
            m_err << elemento + QStringLiteral(": carattere non ammesso \"") + QString(c)
                         + QStringLiteral("\" sostituito con \"?\" (avviso)");
            r += QLatin1Char('?');
        } else {
            r += c;
        }
    }
    if (r.size() > massimo)
        errore(elemento, QStringLiteral("più lungo di %1 caratteri").arg(massimo));
    return r;
}

// `elemento` is a whole path used in messages, and its last part is the tag: ".../Sede/Comune"
// writes Comune. An empty value writes no element at all, and is an error only if `obbligatorio`
// is set.
void Costruttore::scrivi(QXmlStreamWriter &w, const QString &elemento, const QString &t, int massimo, bool obbligatorio)
{
    const QString v = t.trimmed();
    if (v.isEmpty()) {
        if (obbligatorio)
            errore(elemento, QStringLiteral("obbligatorio e vuoto"));
        return;
    }
    w.writeTextElement(elemento.section(QLatin1Char('/'), -1), latino(elemento, v, massimo));
}

// Looks the code up as typed, then as three digits, then without its hundreds: "5" finds "005",
// and "822" finds "022" when it has no entry of its own. The pointer returned refers to the data
// given to the builder and must not be kept beyond it; it is null when nothing matches.
const CodiceIvaFE *Costruttore::iva(const QString &codice) const
{
    const QString c = codice.trimmed();
    auto it = m_dati.codiciIva.constFind(c);
    if (it != m_dati.codiciIva.constEnd())
        return &*it;
    // A code that is not a number can only match as typed, since the other two forms need its
    // value.
    bool ok = false;
    const int n = c.toInt(&ok);
    if (!ok)
        return nullptr;
    it = m_dati.codiciIva.constFind(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    // Only codes from 100 up have a hundreds digit to drop; below that the second lookup would
    // repeat the first.
    if (it == m_dati.codiciIva.constEnd() && n >= 100)
        it = m_dati.codiciIva.constFind(QStringLiteral("%1").arg(n % 100, 3, 10, QLatin1Char('0')));
    return it != m_dati.codiciIva.constEnd() ? &*it : nullptr;
}

// The natures the exchange system takes on the document's date: the bare N2, N3 and N6 are
// refused from 2021, the sub-codes before October 2020.
void Costruttore::controllaNatura(const QString &elemento, const SlotFE &s)
{
    static const QStringList semplici = {QStringLiteral("N1"),
                                         QStringLiteral("N2"),
                                         QStringLiteral("N3"),
                                         QStringLiteral("N4"),
                                         QStringLiteral("N5"),
                                         QStringLiteral("N6"),
                                         QStringLiteral("N7")};
    const QDate data = m_doc.testata.data;
    // Without a date neither rule can be applied, and datiGenerali already reports the missing
    // date.
    if (!data.isValid())
        return;
    // A numeric code is shown in the messages with three digits whatever way the row had it; a
    // code from the lines may have been typed shorter.
    bool numero = false;
    const int n = s.codice.toInt(&numero);
    const QString codice = numero ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : s.codice;
    // Between October and December 2020 both forms pass: N3 and N3.5 are accepted on 15/11/2020,
    // N3 is refused on 15/01/2021 and N3.5 on 30/09/2020.
    if (data >= QDate(2021, 1, 1)
        && (s.natura == QLatin1String("N2") || s.natura == QLatin1String("N3") || s.natura == QLatin1String("N6")))
        errore(elemento,
               QStringLiteral("Dal 1 gennaio 2021 per il codice IVA '%1' con aliquota 0 di natura '%2' occorre "
                              "specificare il sottocodice natura specifico")
                   .arg(codice, s.natura));
    if (data < QDate(2020, 10, 1) && !semplici.contains(s.natura))
        errore(elemento,
               QStringLiteral("fino al 30/09/2020 per il codice IVA '%1' con aliquota 0 la natura IVA deve essere uno "
                              "dei valori fra N1,N2,N3,N4,N5,N6,N7 (non va indicato il sottocodice)")
                   .arg(codice));
}

// Only reports and writes nothing; soggetto writes the same fields later whatever is found here.
// `azienda` tells the company's own record from the counterpart's, and the checks after the early
// return concern the company alone. An area of 2 is a party outside the European Union, for which
// identificativi has its own rules.
void Costruttore::controllaSoggetto(const QString &ruolo, const SoggettoFE &s, bool azienda)
{
    static const QRegularExpression reCap(QStringLiteral("^[0-9]{5}$"));
    static const QRegularExpression rePaese(QStringLiteral("^[A-Z]{2}$"));
    static const QRegularExpression reTelefono(QStringLiteral("^[\\x20-\\x7E]{5,12}$"));
    static const QRegularExpression reEmail(QStringLiteral("^.+@.+[.]+.+$"));
    if (!rePaese.match(s.nazione.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/Sede/Nazione"), QStringLiteral("codice nazione non valido"));
    if (!reCap.match(s.cap.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/Sede/CAP"), QStringLiteral("deve essere di 5 cifre (\"%1\")").arg(s.cap));
    // Either a business name or both name and surname are needed; soggetto writes the name pair
    // only when the business name is empty.
    if (s.denominazione.trimmed().isEmpty() && (s.nome.trimmed().isEmpty() || s.cognome.trimmed().isEmpty()))
        errore(ruolo + QStringLiteral("/DatiAnagrafici/Anagrafica"),
               QStringLiteral("denominazione o nome e cognome mancanti"));
    if (azienda && s.partitaIva.trimmed().isEmpty())
        errore(ruolo + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA"), QStringLiteral("partita IVA mancante"));
    // A counterpart outside the Union is exempt because identificativi writes a conventional code
    // for it.
    if (!azienda && s.area != 2 && s.partitaIva.trimmed().isEmpty() && s.codiceFiscale.trimmed().isEmpty())
        errore(ruolo + QStringLiteral("/DatiAnagrafici"),
               QStringLiteral("Riscontrata l'assenza simultanea di Partita IVA e Codice Fiscale per il "
                              "Cessionario/Committente"));
    // The country code is checked just in the cases where identificativi writes it: with a VAT
    // number, or for a party outside the Union.
    if (!rePaese.match(s.idPaese.trimmed()).hasMatch() && (!s.partitaIva.trimmed().isEmpty() || s.area == 2))
        errore(ruolo + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA/IdPaese"),
               QStringLiteral("codice paese non valido"));
    if (s.partitaIva.trimmed().size() > 28)
        errore(ruolo + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA/IdCodice"),
               QStringLiteral("più lungo di 28 caratteri"));
    const int cf = int(s.codiceFiscale.trimmed().size());
    // A missing tax code is accepted here, as the VAT number may be enough; the case where both
    // are missing is caught above.
    if (cf != 0 && s.area != 2 && (cf < 11 || cf > 16))
        errore(ruolo + QStringLiteral("/DatiAnagrafici/CodiceFiscale"),
               QStringLiteral("deve avere da 11 a 16 caratteri"));
    if (s.provincia.trimmed().size() > 0 && s.area == 0 && !rePaese.match(s.provincia.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/Sede/Provincia"), QStringLiteral("deve essere di 2 lettere maiuscole"));
    if (!azienda)
        return;
    for (const auto &[nome, valore] :
         {std::pair{QStringLiteral("Telefono"), s.telefono}, std::pair{QStringLiteral("Fax"), s.fax}}) {
        // The same cleaning that soggetto applies, so the text that is checked is the text that is
        // written: "+39 02.1234567" becomes "021234567", nine characters, and passes. A number
        // left empty by the cleaning is not checked.
        const QString v = QString(valore).remove(QStringLiteral("+39")).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
        if (!v.isEmpty() && !reTelefono.match(v).hasMatch())
            errore(ruolo + QStringLiteral("/Contatti/") + nome, QStringLiteral("da 5 a 12 caratteri (\"%1\")").arg(v));
    }
    if (!s.email.trimmed().isEmpty() && !reEmail.match(s.email.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/Contatti/Email"), QStringLiteral("indirizzo non valido"));
    // An enrolled company needs the office and the number, because soggetto writes both elements
    // as soon as the enrolment flag and a business name are there.
    if (s.iscrizioneRea && !rePaese.match(s.ufficioRea.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/IscrizioneREA/Ufficio"),
               QStringLiteral("Nel caso di società con obbligo di iscrizione nel registro delle imprese (REA) è "
                              "necessario compilare il campo 'Provincia REA' in 'Anagrafica Azienda'."));
    if (s.iscrizioneRea && s.numeroRea.trimmed().isEmpty())
        errore(ruolo + QStringLiteral("/IscrizioneREA/NumeroREA"),
               QStringLiteral("Nel caso di società con obbligo di iscrizione nel registro delle imprese (REA) è "
                              "necessario compilare il campo 'Numero Iscrizione REA' in 'Anagrafica Azienda'."));
}

// IdFiscaleIVA and CodiceFiscale: a party outside the European Union has a conventional code.
void Costruttore::identificativi(QXmlStreamWriter &w, const QString &ruolo, const SoggettoFE &s, bool azienda)
{
    if (!azienda && s.area == 2) {
        QString codice = QStringLiteral("OO99999999999");
        // A San Marino counterpart keeps its own code but without the prefix, because the country
        // stands in IdPaese: "SM12345" is written as SM and 12345.
        if (s.idPaese.trimmed() == QLatin1String("SM"))
            codice = s.partitaIva.trimmed().toUpper().remove(QStringLiteral("SM"));
        w.writeStartElement(QStringLiteral("IdFiscaleIVA"));
        w.writeTextElement(QStringLiteral("IdPaese"), s.idPaese.trimmed());
        w.writeTextElement(QStringLiteral("IdCodice"), codice);
        w.writeEndElement();
        // For such a party nothing else is written: a tax code, even if present in the record, is
        // left out.
        return;
    }
    if (!s.partitaIva.trimmed().isEmpty()) {
        w.writeStartElement(QStringLiteral("IdFiscaleIVA"));
        w.writeTextElement(QStringLiteral("IdPaese"), s.idPaese.trimmed());
        w.writeTextElement(QStringLiteral("IdCodice"), s.partitaIva.trimmed());
        w.writeEndElement();
    }
    // A San Marino seller has no Italian tax code; as a buyer of a self-billing it always writes it.
    const bool cfAzienda = !(azienda && m_rsm && ruolo.endsWith(QLatin1String("CedentePrestatore")));
    if (!s.codiceFiscale.trimmed().isEmpty() && cfAzienda)
        w.writeTextElement(QStringLiteral("CodiceFiscale"), s.codiceFiscale.trimmed().toUpper());
}

// Writes one party under the role named by the last part of `ruolo`. The order of the elements is
// the schema's sequence and cannot be changed freely. Regime, company register and contacts belong
// to the seller's element, and the last two are written only when the seller is the company
// itself.
void Costruttore::soggetto(QXmlStreamWriter &w, const QString &ruolo, const SoggettoFE &s, bool azienda)
{
    const bool cedente = ruolo.endsWith(QLatin1String("CedentePrestatore"));
    w.writeStartElement(ruolo.section(QLatin1Char('/'), -1));
    w.writeStartElement(QStringLiteral("DatiAnagrafici"));
    identificativi(w, ruolo, s, azienda);
    w.writeStartElement(QStringLiteral("Anagrafica"));
    if (!s.denominazione.trimmed().isEmpty()) {
        scrivi(w, ruolo + QStringLiteral("/Denominazione"), s.denominazione, 80, true);
    } else {
        scrivi(w, ruolo + QStringLiteral("/Nome"), s.nome, 60, true);
        scrivi(w, ruolo + QStringLiteral("/Cognome"), s.cognome, 60, true);
    }
    w.writeEndElement();
    if (cedente) {
        // The counterpart that sells in a self-billing is written with the fixed regime.
        const QString regime = azienda ? s.regimeFiscale.trimmed() : QStringLiteral("RF18");
        static const QRegularExpression reRegime(QStringLiteral("^RF(0[1-9]|1[0-9]|20)$"));
        // Accepts RF01 to RF20. An empty regime fails as well, which is what the message
        // describes.
        if (!reRegime.match(regime).hasMatch())
            errore(ruolo + QStringLiteral("/RegimeFiscale"),
                   QStringLiteral("Il 'Regime Fiscale' è un campo obbligatorio ma non compilato, compilare questo "
                                  "campo in 'Anagrafica Azienda'. (\"%1\")")
                       .arg(regime));
        w.writeTextElement(QStringLiteral("RegimeFiscale"), regime);
    }
    w.writeEndElement(); // DatiAnagrafici
    w.writeStartElement(QStringLiteral("Sede"));
    scrivi(w, ruolo + QStringLiteral("/Sede/Indirizzo"), s.indirizzo, 60, true);
    w.writeTextElement(QStringLiteral("CAP"), s.cap.trimmed());
    scrivi(w, ruolo + QStringLiteral("/Sede/Comune"), s.comune, 60, true);
    // The province is left out for a San Marino seller and for a counterpart whose area is not 0.
    const bool provincia = azienda ? !(m_rsm && cedente) : s.area == 0;
    if (provincia && !s.provincia.trimmed().isEmpty())
        w.writeTextElement(QStringLiteral("Provincia"), s.provincia.trimmed());
    w.writeTextElement(QStringLiteral("Nazione"), s.nazione.trimmed());
    w.writeEndElement(); // Sede
    if (azienda && cedente) {
        if (s.iscrizioneRea && s.denominazione.trimmed().size() > 0) {
            w.writeStartElement(QStringLiteral("IscrizioneREA"));
            w.writeTextElement(QStringLiteral("Ufficio"), s.ufficioRea.trimmed());
            scrivi(w, ruolo + QStringLiteral("/IscrizioneREA/NumeroREA"), s.numeroRea, 20, true);
            if (s.capitaleSociale != 0)
                w.writeTextElement(QStringLiteral("CapitaleSociale"), testoNumero(s.capitaleSociale, 2));
            // In this element SM stands for several members and has nothing to do with San
            // Marino's country code.
            w.writeTextElement(QStringLiteral("SocioUnico"), s.socioUnico ? QStringLiteral("SU") : QStringLiteral("SM"));
            w.writeTextElement(QStringLiteral("StatoLiquidazione"),
                               s.inLiquidazione ? QStringLiteral("LS") : QStringLiteral("LN"));
            w.writeEndElement();
        }
        // Repeats the cleaning used in controllaSoggetto; the two must stay alike, or a number
        // could be accepted in one form and written in another.
        const auto tel = [](QString t) {
            return t.remove(QStringLiteral("+39")).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
        };
        if (!s.telefono.trimmed().isEmpty() || !s.fax.trimmed().isEmpty() || !s.email.trimmed().isEmpty()) {
            w.writeStartElement(QStringLiteral("Contatti"));
            if (!tel(s.telefono).isEmpty())
                w.writeTextElement(QStringLiteral("Telefono"), tel(s.telefono));
            if (!tel(s.fax).isEmpty())
                w.writeTextElement(QStringLiteral("Fax"), tel(s.fax));
            if (!s.email.trimmed().isEmpty())
                scrivi(w, ruolo + QStringLiteral("/Contatti/Email"), s.email, 256, false);
            w.writeEndElement();
        }
    }
    w.writeEndElement();
}

// The merged summary: from the document's VAT table when given, otherwise from the lines.
bool Costruttore::preparaRiepilogo()
{
    const auto &t = m_doc.testata;
    const bool conTabella = std::any_of(m_dati.tabella.begin(), m_dati.tabella.end(), [](const auto &s) {
        return !s.libero();
    });
    // The data of the code win over what the table holds. When the code is unknown the slot keeps
    // the table's rate and has no nature, which costruisci reports if the rate is zero.
    const auto completa = [this](SlotFE &s) {
        const CodiceIvaFE *c = iva(s.codice);
        if (c) {
            s.aliquota = c->aliquota;
            s.natura = c->natura.trimmed();
            s.riferimento = c->riferimentoNormativo.trimmed();
            s.split = c->splitPayment;
        }
    };
    if (conTabella) {
        const int art15 = m_dati.codiceIvaArt15.trimmed().toInt() % 100;
        const bool bolli = !m_dati.bolli.zero();
        bool bolloUnito = false;
        for (const auto &s : m_dati.tabella) {
            if (s.libero())
                continue;
            // Dropping the hundreds merges the gift variants with their base code: 22, 822 and 922
            // share key 22.
            const int k = int(std::llround(s.codice)) % 100;
            auto it = std::find_if(m_slot.begin(), m_slot.end(), [k](const SlotFE &x) { return x.chiave == k; });
            if (it == m_slot.end()) {
                // Rate, nature and legal reference come from the first table row with this key;
                // the rows merged later add amounts only.
                SlotFE n;
                n.chiave = k;
                n.codice = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
                n.aliquota = s.aliquota;
                completa(n);
                m_slot << n;
                // Appending may move the list's storage, so the iterator is taken again from the
                // end.
                it = m_slot.end() - 1;
            }
            it->spese += s.spese;
            it->iva += s.iva;
            // Rounded here, before adding, to keep the VAT as the document charged it slot by
            // slot. The unrounded sum above may differ from it by a cent, and costruisci chooses
            // between the two.
            it->ivaDocumento += centesimi(ImportoDocumento(s.iva, t.valuta));
            it->imponibile += s.imponibile3;
            // The stamp duty joins the slot with the same key as the code for it and is added
            // once, even when several table rows share that key. It goes in with the expenses, and
            // the flag lets costruisci take it out again to give it a line of its own.
            if (bolli && !bolloUnito && k == art15) {
                it->spese += m_dati.bolli.toDouble();
                it->bollo = centesimi(m_dati.bolli);
                it->bolloInSpese = true;
                bolloUnito = true;
            }
        }
        // With no such slot in the table the duty gets one, as taxable amount at rate zero. Here
        // it is not part of the expenses, so the flag stays false; with 2.00 of duty the slot has
        // taxable 200 cents, duty 200 cents and nothing left for a difference line.
        if (bolli && !bolloUnito) {
            SlotFE n;
            n.chiave = art15;
            n.codice = QStringLiteral("%1").arg(art15, 3, 10, QLatin1Char('0'));
            completa(n);
            n.aliquota = 0;
            n.imponibile = m_dati.bolli.toDouble();
            n.bollo = centesimi(m_dati.bolli);
            m_slot << n;
        }
        return true;
    }
    // Lines alone: one slot per rate and nature, in rate order.
    std::map<std::pair<qint64, QString>, SlotFE> perAliquota;
    for (const auto &riga : m_doc.righe) {
        if (riga.descrittiva())
            continue;
        // Rows with an unknown code are passed over without a message, since costruisci reports
        // them when it reaches their line.
        const CodiceIvaFE *c = iva(riga.codiceIva);
        if (!c)
            continue;
        // The rate enters the key in hundredths, as an integer, so that tiny differences between
        // doubles do not split a slot. The map's order gives the ascending rates.
        auto &s = perAliquota[{qint64(std::llround(c->aliquota * 100)), c->natura.trimmed()}];
        if (s.chiave < 0) {
            // From 1001 upwards, out of the range 0 to 99 used for codes. Its use is to show that
            // the entry has been filled.
            s.chiave = int(perAliquota.size()) + 1000;
            s.codice = riga.codiceIva.trimmed();
            s.aliquota = c->aliquota;
            s.natura = c->natura.trimmed();
            s.riferimento = c->riferimentoNormativo.trimmed();
            s.split = c->splitPayment;
        }
        s.imponibile += double(centesimi(riga.importo)) / 100;
    }
    for (auto &[k, s] : perAliquota) {
        s.iva = s.imponibile * s.aliquota / 100;
        m_slot << s;
    }
    (void) t;
    return false;
}

// References to delivery notes and invoices written in the description rows.
void Costruttore::riferimentiDaRighe()
{
    const auto &t = m_doc.testata;
    const QString ddtTestata = (QString::number(t.numeroDDT) + t.serieDDT.trimmed()).toUpper();
    // The goods' line numbers as the lines will take them: an empty descriptive row and an empty
    // goods row take none.
    int linea = 0;
    for (const auto &riga : m_doc.righe) {
        if (!riga.descrittiva()) {
            if (riga.articolo.trimmed().isEmpty() && riga.importo.zero() && riga.prezzo.zero())
                continue;
            ++linea;
            // A goods line belongs to the last delivery note and to the last invoice named above
            // it. Rows ahead of the first reference belong to none.
            if (!m_ddt.isEmpty())
                m_ddt.last().linee << QString::number(linea);
            if (!m_fatture.isEmpty())
                m_fatture.last().linee << QString::number(linea);
            continue;
        }
        if (!(riga.descrizione + riga.descrizione2).trimmed().isEmpty())
            ++linea;
        QString testo = riga.descrizione;
        // The sentence may be split over the two descriptions right before the date. The blank
        // restores the gap, so that "DEL " can be found below: "... n.15 del" and "03/02/2021"
        // join into "... n.15 del 03/02/2021".
        if (riga.descrizione.trimmed().toUpper().endsWith(QLatin1String("DEL")))
            testo += QLatin1Char(' ');
        testo += riga.descrizione2;
        // One row can give several references, as each marker is looked for on its own, whatever
        // its case.
        for (const char *parola : {"RIF.NS.FT.", "RIF.FT.", "ID SDI N.", "Da D.d.T. n."}) {
            const QString p = QString::fromLatin1(parola);
            const int at = int(testo.indexOf(p, 0, Qt::CaseInsensitive));
            if (at < 0)
                continue;
            const int dopo = at + int(p.size());
            // The search skips one character, so a blank between the marker and the number does
            // not end the number: "n. 15 del" gives " 15" and "n.15 del" gives "15".
            const int spazio = int(testo.indexOf(QLatin1Char(' '), dopo + 1));
            RiferimentoDaRiga r;
            // With no blank after it the number takes the rest of the row, and the reference has
            // no date.
            if (spazio < 0) {
                r.numero = testo.mid(dopo);
            } else {
                r.numero = testo.mid(dopo, spazio - dopo);
                const int del = int(testo.indexOf(QLatin1String("DEL "), spazio, Qt::CaseInsensitive));
                // Only the word after "DEL " is read as a date, and text that follows it is
                // ignored.
                if (del >= 0)
                    r.data = dataRiferimento(testo.mid(del + 4).section(QLatin1Char(' '), 0, 0), t.data);
            }
            if (r.numero.trimmed().isEmpty())
                continue;
            if (p.startsWith(QLatin1String("Da"))) {
                // Number and series are compared without separators: a heading with number 15 and
                // series A gives "15A", equal to "15/A" in the row. That note is skipped here
                // because datiGenerali writes the one of the heading by itself.
                QString pulito = r.numero.toUpper();
                pulito.remove(QLatin1Char(' ')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
                if (t.numeroDDT != 0 && pulito == ddtTestata)
                    continue;
                m_ddt << r;
            } else {
                m_fatture << r;
            }
        }
    }
}

// Writes the general data in the order that the schema fixes: the document's own data, the orders
// and contracts, the linked invoices, the progress stages, the delivery notes and the transport.
// It needs the references that riferimentiDaRighe has collected.
void Costruttore::datiGenerali(QXmlStreamWriter &w, const QString &td)
{
    const auto &t = m_doc.testata;
    const QString b = QStringLiteral("FatturaElettronicaBody/DatiGenerali/");
    w.writeStartElement(QStringLiteral("DatiGenerali"));
    w.writeStartElement(QStringLiteral("DatiGeneraliDocumento"));
    w.writeTextElement(QStringLiteral("TipoDocumento"), td);
    w.writeTextElement(QStringLiteral("Divisa"), QStringLiteral("EUR"));
    if (!t.data.isValid())
        errore(b + QStringLiteral("DatiGeneraliDocumento/Data"), QStringLiteral("data del documento mancante"));
    w.writeTextElement(QStringLiteral("Data"), t.data.toString(Qt::ISODate));
    // A document without a number gives an empty text, which scrivi reports as a missing mandatory
    // value. With number 15 and series A the result is "15/A".
    QString num = t.numero > 0 ? QString::number(t.numero) : QString();
    if (!num.isEmpty() && !t.serie.trimmed().isEmpty())
        num += QLatin1Char('/') + t.serie.trimmed();
    scrivi(w, b + QStringLiteral("DatiGeneraliDocumento/Numero"), num, 20, true);
    static const QRegularExpression reTipo(QStringLiteral("^RT0[1-6]$"));
    static const QRegularExpression reCausale(QStringLiteral("^([A-Z]|L1|M1|M2|O1|V1|ZO)$"));
    for (const auto &r : m_dati.ritenute) {
        const QString el = b + QStringLiteral("DatiGeneraliDocumento/DatiRitenuta");
        if (!reTipo.match(r.tipo.trimmed()).hasMatch())
            errore(el + QStringLiteral("/TipoRitenuta"), QStringLiteral("valore non ammesso \"%1\"").arg(r.tipo));
        if (!reCausale.match(r.causale.trimmed()).hasMatch())
            errore(el + QStringLiteral("/CausalePagamento"), QStringLiteral("valore non ammesso \"%1\"").arg(r.causale));
        w.writeStartElement(QStringLiteral("DatiRitenuta"));
        w.writeTextElement(QStringLiteral("TipoRitenuta"), r.tipo.trimmed());
        w.writeTextElement(QStringLiteral("ImportoRitenuta"), testoImporto(r.importo));
        w.writeTextElement(QStringLiteral("AliquotaRitenuta"), testoNumero(r.aliquota, 2));
        w.writeTextElement(QStringLiteral("CausalePagamento"), r.causale.trimmed());
        w.writeEndElement();
    }
    // This amount is separate from the duty charged to the customer, which costruisci writes as a
    // line of the document.
    if (!m_dati.bolloVirtuale.zero()) {
        w.writeStartElement(QStringLiteral("DatiBollo"));
        w.writeTextElement(QStringLiteral("BolloVirtuale"), QStringLiteral("SI"));
        w.writeTextElement(QStringLiteral("ImportoBollo"), testoImporto(m_dati.bolloVirtuale));
        w.writeEndElement();
    }
    if (!t.abbuono.zero()) {
        w.writeStartElement(QStringLiteral("ScontoMaggiorazione"));
        w.writeTextElement(QStringLiteral("Tipo"), QStringLiteral("SC"));
        w.writeTextElement(QStringLiteral("Importo"), testoImporto(t.abbuono));
        w.writeEndElement();
    }
    // The total is known only after the summary; costruisci replaces this marker at the end.
    w.writeTextElement(QStringLiteral("ImportoTotaleDocumento"), QStringLiteral("@TOTALE@"));
    // The element holds 200 characters but can be repeated, so a long text is spread over several
    // of them.
    for (const auto &c : m_dati.causali)
        for (const auto &pezzo : aPezzi(c, 200))
            w.writeTextElement(QStringLiteral("Causale"), latino(b + QStringLiteral("Causale"), pezzo, 200));
    w.writeEndElement(); // DatiGeneraliDocumento

    // The position in this array is the `tipo` of a reference. The outer loop goes by type and not
    // by reference, because the schema wants the blocks of one kind together and in this order,
    // however the references are sorted.
    static const char *const blocchi[] = {"DatiOrdineAcquisto", "DatiContratto", "DatiConvenzione", "DatiRicezione"};
    for (int tipo = 0; tipo < 4; ++tipo) {
        for (const auto &r : m_dati.riferimentiPA) {
            if (r.tipo != tipo)
                continue;
            const QString el = b + QString::fromLatin1(blocchi[tipo]);
            w.writeStartElement(QString::fromLatin1(blocchi[tipo]));
            scrivi(w, el + QStringLiteral("/IdDocumento"), r.numero, 20, true);
            if (r.data.isValid())
                w.writeTextElement(QStringLiteral("Data"), r.data.toString(Qt::ISODate));
            scrivi(w, el + QStringLiteral("/NumItem"), r.numItem, 20, false);
            scrivi(w, el + QStringLiteral("/CodiceCommessaConvenzione"), r.commessa, 100, false);
            scrivi(w, el + QStringLiteral("/CodiceCUP"), r.cup, 15, false);
            scrivi(w, el + QStringLiteral("/CodiceCIG"), r.cig, 15, false);
            w.writeEndElement();
        }
    }
    for (const auto &f : m_fatture) {
        w.writeStartElement(QStringLiteral("DatiFattureCollegate"));
        // Cut to the 20 characters that the element holds, so a long number taken from free text
        // is shortened instead of stopping the file.
        w.writeTextElement(QStringLiteral("IdDocumento"),
                           latino(b + QStringLiteral("DatiFattureCollegate/IdDocumento"), f.numero.left(20), 20));
        if (f.data.isValid())
            w.writeTextElement(QStringLiteral("Data"), f.data.toString(Qt::ISODate));
        w.writeEndElement();
    }
    for (int i = 0; i < 5; ++i) {
        // An empty or non-numeric stage reads as 0 and is skipped.
        const int fase = t.paSal[i].trimmed().toInt();
        if (fase == 0)
            continue;
        w.writeStartElement(QStringLiteral("DatiSAL"));
        w.writeTextElement(QStringLiteral("RiferimentoFase"), QString::number(fase));
        w.writeEndElement();
    }
    const QString elDdt = b + QStringLiteral("DatiDDT/DataDDT");
    // The delivery note of the heading comes first and without line numbers; those from the rows
    // follow, with their lines when the setting asks for them.
    if (t.numeroDDT != 0) {
        QString n = QString::number(t.numeroDDT);
        if (!t.serieDDT.trimmed().isEmpty())
            n += QLatin1Char('/') + t.serieDDT.trimmed();
        if (!t.dataDDT.isValid())
            errore(elDdt,
                   QStringLiteral("Riscontrata l'assenza del campo DataDDT obbligatorio, verificare di aver compilato "
                                  "il campo 'Data DDT' nella testata della fattura."));
        w.writeStartElement(QStringLiteral("DatiDDT"));
        w.writeTextElement(QStringLiteral("NumeroDDT"), latino(elDdt, n.left(20), 20));
        w.writeTextElement(QStringLiteral("DataDDT"), t.dataDDT.toString(Qt::ISODate));
        w.writeEndElement();
    }
    for (const auto &d : m_ddt) {
        if (!d.data.isValid())
            errore(elDdt,
                   QStringLiteral("Riscontrata l'assenza del campo DataDDT obbligatorio, verificare che i riferimenti "
                                  "dei DDT a corpo obbiano il layout esatto 'Da D.d.T. n.<Num><Serie> del <Data>' "));
        w.writeStartElement(QStringLiteral("DatiDDT"));
        w.writeTextElement(QStringLiteral("NumeroDDT"), latino(elDdt, d.numero.left(20), 20));
        w.writeTextElement(QStringLiteral("DataDDT"), d.data.toString(Qt::ISODate));
        if (m_dati.lineeDdt) {
            for (const QString &n : d.linee)
                w.writeTextElement(QStringLiteral("RiferimentoNumeroLinea"), n.left(20));
            // The comment marks, in the first delivery note, where the numbers of the extra lines
            // will go. Those lines have not been written yet; costruisci puts their numbers here,
            // or just removes the comment if there are none.
            if (m_rsm && &d == &m_ddt.first())
                w.writeComment(QStringLiteral("LINEE-AGGIUNTIVE"));
        }
        w.writeEndElement();
    }
    if (m_dati.accompagnatoria) {
        const QString el = b + QStringLiteral("DatiTrasporto/");
        w.writeStartElement(QStringLiteral("DatiTrasporto"));
        if (m_dati.trasporto.conVettore) {
            const SoggettoFE &v = m_dati.trasporto.vettore;
            // The error is only recorded and the element is written anyway, so that one attempt
            // brings out as many problems as possible.
            if (v.partitaIva.trimmed().isEmpty())
                errore(el + QStringLiteral("DatiAnagraficiVettore/IdFiscaleIVA"),
                       QStringLiteral("Il campo 'Partita IVA' del vettore è un campo obbligatorio ma risulta non "
                                      "compilato, assicurarsi di aver compilato il campo 'Partita IVA' per il vettore "
                                      "in 'Anagrafica Fornitori'."));
            w.writeStartElement(QStringLiteral("DatiAnagraficiVettore"));
            w.writeStartElement(QStringLiteral("IdFiscaleIVA"));
            w.writeTextElement(QStringLiteral("IdPaese"), v.idPaese.trimmed());
            w.writeTextElement(QStringLiteral("IdCodice"), v.partitaIva.trimmed());
            w.writeEndElement();
            if (!v.codiceFiscale.trimmed().isEmpty())
                w.writeTextElement(QStringLiteral("CodiceFiscale"), v.codiceFiscale.trimmed().toUpper());
            w.writeStartElement(QStringLiteral("Anagrafica"));
            if (!v.denominazione.trimmed().isEmpty()) {
                scrivi(w, el + QStringLiteral("Denominazione"), v.denominazione.trimmed().left(80), 80, true);
            } else {
                scrivi(w, el + QStringLiteral("Nome"), v.nome.trimmed().left(60), 60, true);
                scrivi(w, el + QStringLiteral("Cognome"), v.cognome.trimmed().left(60), 60, true);
            }
            w.writeEndElement();
            w.writeEndElement();
        }
        // The texts of this block are cut before scrivi sees them, so a long description of
        // vehicle or goods is shortened and does not block the file.
        scrivi(w, el + QStringLiteral("MezzoTrasporto"), t.desMezzo.trimmed().left(80), 80, false);
        scrivi(w, el + QStringLiteral("CausaleTrasporto"), t.desCausaleTrasporto.trimmed().left(100), 100, false);
        const qint64 colli = qint64(t.numeroColli);
        if (colli != 0) {
            if (colli < 1 || colli > 9999)
                errore(el + QStringLiteral("NumeroColli"), QStringLiteral("da 1 a 9999"));
            w.writeTextElement(QStringLiteral("NumeroColli"), QString::number(colli));
        }
        scrivi(w, el + QStringLiteral("Descrizione"), t.desAspettoBeni.trimmed().left(100), 100, false);
        // The unit is written once when at least one of the weights is there, and the loop then
        // leaves out the one that is zero.
        if (t.pesoLordo != 0 || t.pesoNetto != 0) {
            w.writeTextElement(QStringLiteral("UnitaMisuraPeso"), QStringLiteral("KG"));
            for (const auto &[nome, peso] : {std::pair{QStringLiteral("PesoLordo"), t.pesoLordo},
                                             std::pair{QStringLiteral("PesoNetto"), t.pesoNetto}}) {
                if (peso == 0)
                    continue;
                if (peso < 0 || peso >= 10000)
                    errore(el + nome, QStringLiteral("da 0,01 a 9999,99 kg"));
                w.writeTextElement(nome, testoNumero(peso, 2));
            }
        }
        if (t.dataPartenza.isValid()) {
            // The two elements are alternatives: mode 2 gives the moment of pick-up, with midnight
            // if no time was entered, and the other modes give just the starting day.
            if (m_dati.trasporto.modo == 2) {
                // The pick-up time is local to the seller: Rome's offset on that day.
                const QDateTime dt(t.dataPartenza,
                                   t.oraPartenza.isValid() ? t.oraPartenza : QTime(0, 0),
                                   QTimeZone(QByteArrayLiteral("Europe/Rome")));
                w.writeTextElement(QStringLiteral("DataOraRitiro"), dt.toString(Qt::ISODate));
            } else {
                w.writeTextElement(QStringLiteral("DataInizioTrasporto"), t.dataPartenza.toString(Qt::ISODate));
            }
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // DatiGenerali
}

// Writes one entry of additional line data, leaving out the parts that are empty. TipoDato is the
// part that cannot be missing, so callers must set it.
void Costruttore::altroDato(QXmlStreamWriter &w, const QString &elemento, const AltroDato &a)
{
    w.writeStartElement(QStringLiteral("AltriDatiGestionali"));
    w.writeTextElement(QStringLiteral("TipoDato"), a.tipo);
    // Cut before the conversion, so the length check inside latino cannot fail here.
    const QString testo = a.testo.trimmed().left(60);
    if (!testo.isEmpty())
        w.writeTextElement(QStringLiteral("RiferimentoTesto"),
                           latino(elemento + QStringLiteral("/AltriDatiGestionali"), testo, 60));
    if (a.numero)
        w.writeTextElement(QStringLiteral("RiferimentoNumero"), testoNumero(*a.numero, 2));
    if (a.data.isValid())
        w.writeTextElement(QStringLiteral("RiferimentoData"), a.data.toString(Qt::ISODate));
    w.writeEndElement();
}

// Adds the declaration to a line only if its nature is N3.5 and a number is there; a number of "0"
// counts as none. Called for the goods rows and, through linea, for the extra lines.
void Costruttore::intento(QXmlStreamWriter &w, const QString &elemento, const QString &natura)
{
    const DichiarazioneIntentoFE &d = m_dati.intento;
    const QString numero = d.numero.trimmed();
    if (natura.trimmed() != QLatin1String("N3.5") || numero.isEmpty() || numero == QLatin1String("0"))
        return;
    AltroDato a;
    a.data = d.data;
    // The document's date decides the form. From 2022 the number must have 24 characters and comes
    // with the date of the receipt, and both are checked. Before that the text is number and year:
    // number 15 of a declaration dated 2021 gives "15/2021".
    if (m_doc.testata.data >= QDate(2022, 1, 1)) {
        if (numero.size() != 24)
            errore(elemento + QStringLiteral("/AltriDatiGestionali"),
                   QStringLiteral("Il numero della dichiarazione d'intento deve avere una lunghezza di 24 caratteri "
                                  "formato da protocollo + separatore + progressivo rilasciato dall'A.d.E."));
        if (!d.data.isValid())
            errore(elemento + QStringLiteral("/AltriDatiGestionali"),
                   QStringLiteral("Per la dichiarazione d'intento n. %1 deve essere indicata obbligatoriamente la data "
                                  "della ricevuta rilasciata dall'Agenza delle Entrate.")
                       .arg(numero));
        a.tipo = QStringLiteral("INTENTO");
        a.testo = numero;
    } else {
        a.tipo = QStringLiteral("AswDichInt");
        a.testo = numero + QLatin1Char('/') + (d.data.isValid() ? QString::number(d.data.year()) : QString());
        if (!d.protocollo.trimmed().isEmpty())
            a.numero = d.protocollo.trimmed().toDouble();
    }
    altroDato(w, elemento, a);
}

// Depends on m_ddtCorrente, which costruisci updates while it goes through the rows, so the answer
// changes along the document. It is empty before the first delivery note, for a note without a
// known destination and for a destination without an EDI code.
QList<AltroDato> Costruttore::puntoConsegna(bool soloAutogrill) const
{
    QList<AltroDato> out;
    if (m_ddtCorrente.isEmpty() || !m_dati.destinazioni.contains(m_ddtCorrente))
        return out;
    const DestinazioneFE &d = m_dati.destinazioni.value(m_ddtCorrente);
    const QString edi = d.codiceEdi.trimmed();
    if (edi.isEmpty())
        return out;
    // Without a description some of the entries carry only their type and no text.
    const bool conDescrizione = !d.descrizione.isEmpty();
    if (m_dati.puntoFilconad && !soloAutogrill)
        out << AltroDato{QStringLiteral("PCONSEGNA"),
                         conDescrizione ? (edi + QLatin1Char(' ') + d.descrizione).left(60) : QString(),
                         {},
                         {}};
    // The one form that descriptive rows carry too; `soloAutogrill` holds back the others there.
    if (m_dati.puntoAutogrill)
        out << AltroDato{QStringLiteral("PV"), conDescrizione ? edi : QString(), {}, {}};
    if (m_dati.puntoCoop && !soloAutogrill) {
        if (!d.descrizione.trimmed().isEmpty())
            out << AltroDato{QStringLiteral("DEST.MERCI"), d.descrizione.trimmed(), {}, {}};
        QString indirizzo = d.indirizzo.trimmed() + QStringLiteral(" - ");
        if (!d.cap.isEmpty())
            indirizzo += d.cap + QLatin1Char(' ');
        indirizzo += d.comune;
        if (!d.provincia.isEmpty())
            indirizzo += QStringLiteral(" (") + d.provincia + QLatin1Char(')');
        if (!indirizzo.trimmed().isEmpty())
            out << AltroDato{QStringLiteral("INDIRIZZO"), conDescrizione ? indirizzo : QString(), {}, {}};
        out << AltroDato{QStringLiteral("DP"), conDescrizione ? edi : QString(), {}, {}};
    }
    return out;
}

// The problems are recorded first and the block is then written with what there is. A single
// missing datum does not hide the others, and the blocking errors keep the result from being used.
void Costruttore::terzoIntermediario(QXmlStreamWriter &w, const QString &elemento)
{
    const SoggettoFE &s = m_dati.terzo;
    const QString pi = s.partitaIva.trimmed();
    if (!pi.isEmpty() && s.idPaese.trimmed().isEmpty())
        errore(elemento + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA/IdPaese"),
               QStringLiteral("Il 'Codice ISO' della nazione del Terzo Intermediario è un campo obbligatorio ma "
                              "risulta non compilato, assicurarsi di aver indicato la nazione in 'Anagrafica "
                              "Fornitori' e che per nazione indicata nell'archivio 'Nazioni' sia compilato "
                              "correttamente il campo 'Codice ISO'."));
    // A business name excuses the personal names; without it each missing one gets its own
    // message.
    if (s.denominazione.trimmed().isEmpty()) {
        if (s.nome.trimmed().isEmpty())
            errore(elemento + QStringLiteral("/DatiAnagrafici/Anagrafica/Nome"),
                   QStringLiteral("Nel caso di Terzi Intermediari persone fisiche deve essere compilato in "
                                  "'Anagrafica Fornitori' il campo 'Nome'."));
        if (s.cognome.trimmed().isEmpty())
            errore(elemento + QStringLiteral("/DatiAnagrafici/Anagrafica/Cognome"),
                   QStringLiteral("Nel caso di Terzi Intermediari persone fisiche deve essere compilato in "
                                  "'Anagrafica Fornitori' il campo 'Cognome'."));
    }
    if (pi.isEmpty() && s.codiceFiscale.trimmed().isEmpty())
        errore(elemento + QStringLiteral("/DatiAnagrafici"),
               QStringLiteral("il Terzo Intermediario non ha né partita IVA né codice fiscale"));
    w.writeStartElement(QStringLiteral("TerzoIntermediarioOSoggettoEmittente"));
    w.writeStartElement(QStringLiteral("DatiAnagrafici"));
    if (!pi.isEmpty()) {
        w.writeStartElement(QStringLiteral("IdFiscaleIVA"));
        w.writeTextElement(QStringLiteral("IdPaese"), s.idPaese.trimmed().toUpper());
        scrivi(w, elemento + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA/IdCodice"), pi, 28, true);
        w.writeEndElement();
    }
    if (!s.codiceFiscale.trimmed().isEmpty())
        scrivi(w,
               elemento + QStringLiteral("/DatiAnagrafici/CodiceFiscale"),
               s.codiceFiscale.trimmed().toUpper(),
               16,
               true);
    w.writeStartElement(QStringLiteral("Anagrafica"));
    if (!s.denominazione.trimmed().isEmpty()) {
        scrivi(w,
               elemento + QStringLiteral("/DatiAnagrafici/Anagrafica/Denominazione"),
               s.denominazione.trimmed().left(80),
               80,
               true);
    } else {
        scrivi(w, elemento + QStringLiteral("/DatiAnagrafici/Anagrafica/Nome"), s.nome.trimmed().left(60), 60, true);
        scrivi(w,
               elemento + QStringLiteral("/DatiAnagrafici/Anagrafica/Cognome"),
               s.cognome.trimmed().left(60),
               60,
               true);
    }
    w.writeEndElement(); // Anagrafica
    w.writeEndElement(); // DatiAnagrafici
    w.writeEndElement();
}

// Writes the lines that do not come from a row: stamp duty, expenses, differences and technical
// notes. They have no quantity, so unit price and total are the same amount, given in cents. The
// rate and nature are those of `slot`, to which the line belongs. The description is written as it
// is, so the caller must have passed any free text through latino.
void Costruttore::linea(QXmlStreamWriter &w,
                        const QString &descrizione,
                        const QString &tipoCessione,
                        qint64 totale,
                        const SlotFE &slot,
                        const QList<AltroDato> &altri,
                        bool conIntento)
{
    const QString el = QStringLiteral("FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee[%1]").arg(m_linea + 1);
    // Raised before writing, so after the call m_linea is this line's number; costruisci reads it
    // to list the extra lines.
    ++m_linea;
    w.writeStartElement(QStringLiteral("DettaglioLinee"));
    w.writeTextElement(QStringLiteral("NumeroLinea"), QString::number(m_linea));
    if (!tipoCessione.isEmpty())
        w.writeTextElement(QStringLiteral("TipoCessionePrestazione"), tipoCessione);
    w.writeTextElement(QStringLiteral("Descrizione"), descrizione);
    w.writeTextElement(QStringLiteral("PrezzoUnitario"), testoCentesimi(totale));
    w.writeTextElement(QStringLiteral("PrezzoTotale"), testoCentesimi(totale));
    w.writeTextElement(QStringLiteral("AliquotaIVA"), testoAliquota(slot.aliquota));
    if (!slot.natura.isEmpty())
        w.writeTextElement(QStringLiteral("Natura"), slot.natura);
    if (conIntento)
        intento(w, el, slot.natura);
    for (const AltroDato &a : altri)
        altroDato(w, el, a);
    // A San Marino seller must state the type of goods on each amount line, the extra ones
    // included, as costruisci does for the goods rows.
    if (m_rsm) {
        w.writeStartElement(QStringLiteral("AltriDatiGestionali"));
        w.writeTextElement(QStringLiteral("TipoDato"), QStringLiteral("TM"));
        w.writeTextElement(QStringLiteral("RiferimentoTesto"), m_dati.tipoMerceRSM.trimmed());
        w.writeEndElement();
    }
    w.writeEndElement();
}

// Writes one block with an entry per instalment, and nothing when payments are switched off or
// there are no instalments.
void Costruttore::pagamento(QXmlStreamWriter &w)
{
    if (!m_dati.pagamento || m_dati.rate.isEmpty())
        return;
    const QString el = QStringLiteral("FatturaElettronicaBody/DatiPagamento/DettaglioPagamento/");
    static const QRegularExpression reIban(QStringLiteral("^[a-zA-Z]{2}[0-9]{2}[a-zA-Z0-9]{11,30}$"));
    static const QRegularExpression reAbiCab(QStringLiteral("^[0-9]{5}$"));
    static const QRegularExpression reBic(QStringLiteral("^[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3}){0,1}$"));
    w.writeStartElement(QStringLiteral("DatiPagamento"));
    // TP02 is payment in full, TP01 payment by instalments. The choice follows `numeroRate` and
    // not the size of the list.
    w.writeTextElement(QStringLiteral("CondizioniPagamento"),
                       m_dati.numeroRate == 1 ? QStringLiteral("TP02") : QStringLiteral("TP01"));
    for (const auto &r : m_dati.rate) {
        const QString tipo = r.tipo.trimmed().toUpper();
        const QString modalita = modalitaPagamento(tipo);
        if (modalita.isEmpty())
            errore(el + QStringLiteral("ModalitaPagamento"),
                   QStringLiteral("tipo di pagamento \"%1\" senza modalità").arg(r.tipo));
        // These types are collected through the customer's bank and need its ABI and CAB codes,
        // while the two below are paid to the company and need its IBAN. The other types write no
        // bank data.
        const bool banca = tipo == QLatin1String("TR") || tipo == QLatin1String("RB") || tipo == QLatin1String("CE");
        const bool bancaAzienda = tipo == QLatin1String("BO") || tipo == QLatin1String("RI");
        if (bancaAzienda && r.iban.trimmed().isEmpty())
            errore(el + QStringLiteral("IBAN"),
                   QStringLiteral("Con il pagamento utilizzato è necessario indicare il codice IBAN dell'azienda "
                                  "(verificare il campo 'Banca azienda' dell'Anagrafica Clienti)"));
        if (banca && (r.abi.trimmed().isEmpty() || r.cab.trimmed().isEmpty()))
            errore(el + QStringLiteral("ABI"),
                   QStringLiteral("Per il pagamento utilizzato sono richiesti i codici ABI e CAB della banca di "
                                  "appoggio del cliente (verificare la banca indicata sul documento)"));
        w.writeStartElement(QStringLiteral("DettaglioPagamento"));
        scrivi(w, el + QStringLiteral("Beneficiario"), m_dati.cedente.denominazione.trimmed().left(200), 200, false);
        w.writeTextElement(QStringLiteral("ModalitaPagamento"), modalita);
        if (r.scadenza.isValid())
            w.writeTextElement(QStringLiteral("DataScadenzaPagamento"), r.scadenza.toString(Qt::ISODate));
        w.writeTextElement(QStringLiteral("ImportoPagamento"), testoImporto(r.importo));
        if (banca || bancaAzienda) {
            scrivi(w, el + QStringLiteral("IstitutoFinanziario"), r.istituto.trimmed().left(80), 80, false);
            // An IBAN is often kept in groups of four; the blanks are removed before both the
            // check and the writing.
            const QString iban = QString(r.iban).remove(QLatin1Char(' ')).trimmed();
            if (bancaAzienda && !iban.isEmpty()) {
                if (!reIban.match(iban).hasMatch())
                    errore(el + QStringLiteral("IBAN"), QStringLiteral("non valido (\"%1\")").arg(iban));
                w.writeTextElement(QStringLiteral("IBAN"), iban);
            }
            // Checked one by one. For the types paid to the company they are optional and written
            // only if present.
            for (const auto &[nome, v] : {std::pair{QStringLiteral("ABI"), r.abi.trimmed()},
                                          std::pair{QStringLiteral("CAB"), r.cab.trimmed()}}) {
                if (v.isEmpty())
                    continue;
                if (!reAbiCab.match(v).hasMatch())
                    errore(el + nome, QStringLiteral("deve essere di 5 cifre (\"%1\")").arg(v));
                w.writeTextElement(nome, v);
            }
            if (bancaAzienda && !r.bic.trimmed().isEmpty()) {
                if (!reBic.match(r.bic.trimmed()).hasMatch())
                    errore(el + QStringLiteral("BIC"), QStringLiteral("non valido (\"%1\")").arg(r.bic));
                w.writeTextElement(QStringLiteral("BIC"), r.bic.trimmed());
            }
        }
        w.writeEndElement();
    }
    w.writeEndElement();
}

void Costruttore::allegati(QXmlStreamWriter &w)
{
    const QString el = QStringLiteral("FatturaElettronicaBody/Allegati/");
    for (const auto &a : m_dati.allegati) {
        // The message ends as a warning, so the invoice goes out without this attachment.
        if (a.dati.isEmpty()) {
            // A file of no bytes has nothing to attach.
            m_err << el + QStringLiteral("Attachment: il file \"%1\" è vuoto e non viene allegato (avviso)").arg(a.nome);
            continue;
        }
        w.writeStartElement(QStringLiteral("Allegati"));
        scrivi(w, el + QStringLiteral("NomeAttachment"), a.nome, 60, true);
        // The format is what follows the last point: "foto.prova.pdf" gives "pdf". A name without
        // a point, or with nothing after it, leaves the optional element out.
        const int punto = int(a.nome.lastIndexOf(QLatin1Char('.')));
        const QString formato = punto >= 0 ? a.nome.mid(punto + 1) : QString();
        if (!formato.trimmed().isEmpty())
            scrivi(w, el + QStringLiteral("FormatoAttachment"), formato, 10, false);
        w.writeTextElement(QStringLiteral("Attachment"), QString::fromLatin1(a.dati.toBase64()));
        w.writeEndElement();
    }
}

// Runs the whole construction and returns the XML even when errors were found; CreaFatturaPA
// decides whether it may be used. The order matters: the seller's country first, then the summary
// and the references, which the writing needs, then the elements in schema sequence, and last the
// placeholders and the check of formats.
QString Costruttore::costruisci()
{
    const auto &t = m_doc.testata;
    const auto &c = m_dati.cessionario;
    const auto &az = m_dati.cedente;
    const QString h = QStringLiteral("FatturaElettronicaHeader/");
    const QString b = QStringLiteral("FatturaElettronicaBody/");
    m_rsm = az.nazione.trimmed().toUpper() == QLatin1String("SM");

    QString td = m_dati.tipoDocumento.trimmed().toUpper();
    // Without an explicit type the document is a credit note or a plain invoice, TD04 or TD01.
    if (td.isEmpty())
        td = m_dati.notaCredito ? QStringLiteral("TD04") : QStringLiteral("TD01");
    static const QRegularExpression reTd(QStringLiteral("^TD(0[1-6]|1[6-9]|2[0-9])$"));
    if (!reTd.match(td).hasMatch())
        errore(b + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/TipoDocumento"),
               QStringLiteral("tipo documento non ammesso \"%1\"").arg(td));
    const bool autofattura = eAutofattura(td);
    if (m_rsm && td != QLatin1String("TD01") && td != QLatin1String("TD04") && td != QLatin1String("TD05"))
        errore(b + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/TipoDocumento"),
               QStringLiteral("Attenzione, per le fatture RSM gli unici tipi di documento sono: TD01, TD04, TD05"));

    // The transmission format follows the counterpart's subject type; the recipient is the
    // counterpart, or the company itself for a self-billing.
    QString formato;
    // Subject type 1 is a public body and has its own format, while 2, 3 and 4 share the private
    // one. Another value leaves the format empty and is a blocking error.
    switch (c.tipoSoggetto) {
    case 1:
        formato = QStringLiteral("FPA12");
        break;
    case 2:
    case 3:
    case 4:
        formato = QStringLiteral("FPR12");
        break;
    default:
        errore(QStringLiteral("FatturaElettronica/versione"),
               QStringLiteral("tipo soggetto non definito per il cliente \"%1\" (%2)")
                   .arg(t.ragioneSociale, t.controparte));
        break;
    }
    const SoggettoFE &dest = autofattura ? az : c;
    const QString chi = autofattura ? QStringLiteral("l'azienda")
                                    : QStringLiteral("il cliente \"%1\"").arg(t.ragioneSociale);
    QString codiceDest = dest.codiceDestinatario.trimmed().toUpper();
    QString pec;
    // How the recipient is reached depends on its type: 1 needs a six-character office code, 2 a
    // seven-character code, 3 a certified mail address, and 4 accepts what it finds and fills in a
    // default code.
    switch (dest.tipoSoggetto) {
    case 1:
        if (codiceDest.size() != 6)
            errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"),
                   QStringLiteral("%1 è un ente pubblico: il codice ufficio deve essere di 6 caratteri").arg(chi));
        break;
    case 2:
        if (codiceDest.size() != 7)
            errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"),
                   QStringLiteral("%1 deve avere un codice destinatario di 7 caratteri").arg(chi));
        break;
    case 3:
        // Seven zeros tell the exchange system that there is no code, so the address becomes
        // necessary. A code found in the record is ignored for this type.
        codiceDest = QStringLiteral("0000000");
        pec = dest.pec.trimmed();
        if (pec.isEmpty())
            errore(h + QStringLiteral("DatiTrasmissione/PECDestinatario"),
                   QStringLiteral("%1 non ha l'indirizzo PEC").arg(chi));
        break;
    case 4:
        pec = dest.pec.trimmed();
        // A missing code becomes seven zeros for a recipient in Italy and seven X for one abroad.
        if (codiceDest.isEmpty())
            codiceDest = dest.nazione.trimmed() == QLatin1String("IT") ? QStringLiteral("0000000")
                                                                       : QStringLiteral("XXXXXXX");
        if (codiceDest.size() != 7)
            errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"),
                   QStringLiteral("deve essere di 7 caratteri"));
        break;
    default:
        // For an ordinary invoice the recipient is the same counterpart whose type was already
        // reported above, so repeating the message would be noise.
        if (autofattura)
            errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"),
                   QStringLiteral("tipo soggetto non definito per l'azienda"));
        break;
    }
    static const QRegularExpression reCodice(QStringLiteral("^[A-Z0-9]*$"));
    if (!reCodice.match(codiceDest).hasMatch())
        errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"), QStringLiteral("solo lettere e cifre"));
    // The code must be ready when it arrives here; an empty one, such as FormatProgressivoInvio
    // returns past its last value, fails this test.
    static const QRegularExpression reProgr(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    if (!reProgr.match(m_dati.progressivoInvio).hasMatch())
        errore(h + QStringLiteral("DatiTrasmissione/ProgressivoInvio"), QStringLiteral("non valido"));
    if (m_dati.idCodiceTrasmittente.trimmed().isEmpty() || m_dati.idCodiceTrasmittente.trimmed().size() > 28)
        errore(h + QStringLiteral("DatiTrasmissione/IdTrasmittente/IdCodice"), QStringLiteral("da 1 a 28 caratteri"));
    // Cleaned and then cut to twelve characters, so a long number is shortened and only one that
    // is too short or has odd characters is refused.
    const QString telTrasm = QString(m_dati.telefonoTrasmittente)
                                 .remove(QStringLiteral("+39"))
                                 .remove(QLatin1Char(' '))
                                 .remove(QLatin1Char('.'))
                                 .left(12);
    static const QRegularExpression reTelefono(QStringLiteral("^[\\x20-\\x7E]{5,12}$"));
    if (!telTrasm.isEmpty() && !reTelefono.match(telTrasm).hasMatch())
        errore(h + QStringLiteral("DatiTrasmissione/ContattiTrasmittente/Telefono"),
               QStringLiteral("da 5 a 12 caratteri (\"%1\")").arg(telTrasm));
    const QString ruoloAzienda = autofattura ? QStringLiteral("CessionarioCommittente")
                                             : QStringLiteral("CedentePrestatore");
    const QString ruoloCliente = autofattura ? QStringLiteral("CedentePrestatore")
                                             : QStringLiteral("CessionarioCommittente");
    controllaSoggetto(h + ruoloAzienda, az, true);
    controllaSoggetto(h + ruoloCliente, c, false);

    // Both calls must come before the first element: the general data need the references, and the
    // rows look up the slots prepared here.
    const bool conTabella = preparaRiepilogo();
    riferimentiDaRighe();
    // Deferred invoices must refer to at least one delivery note, either in the heading or in a
    // row.
    if ((td == QLatin1String("TD24") || td == QLatin1String("TD25")) && m_ddt.isEmpty() && t.numeroDDT == 0)
        errore(b + QStringLiteral("DatiGenerali/DatiDDT"),
               QStringLiteral("Per il documento è stata indicata la tipologia '%1=Fattura differita' ma non sono "
                              "stati riscontrati riferimenti validi ai DDT.")
                   .arg(td));
    if (m_rsm && !m_ddt.isEmpty() && !m_dati.lineeDdt)
        errore(b + QStringLiteral("DatiGenerali/DatiDDT"),
               QStringLiteral(
                   "Attenzione per le fatture differite RSM occorre attivare il parametro 'Riporta il numero "
                   "di linea dei DDT' (da Servizi, Parametri Fattura Elettronica, Parametri Aggiuntivi)"));

    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // A namespace declared before an element has been opened is placed on the next one, so the
    // three declarations end up on the root.
    w.writeNamespace(NsFattura, QStringLiteral("p"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2000/09/xmldsig#"), QStringLiteral("ds"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    w.writeStartElement(NsFattura, QStringLiteral("FatturaElettronica"));
    w.writeAttribute(QStringLiteral("versione"), formato);

    w.writeStartElement(QStringLiteral("FatturaElettronicaHeader"));
    w.writeStartElement(QStringLiteral("DatiTrasmissione"));
    w.writeStartElement(QStringLiteral("IdTrasmittente"));
    w.writeTextElement(QStringLiteral("IdPaese"), m_dati.idPaeseTrasmittente.trimmed());
    w.writeTextElement(QStringLiteral("IdCodice"), m_dati.idCodiceTrasmittente.trimmed());
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("ProgressivoInvio"), m_dati.progressivoInvio);
    w.writeTextElement(QStringLiteral("FormatoTrasmissione"), formato);
    w.writeTextElement(QStringLiteral("CodiceDestinatario"), codiceDest);
    if (!telTrasm.isEmpty() || !m_dati.emailTrasmittente.trimmed().isEmpty()) {
        w.writeStartElement(QStringLiteral("ContattiTrasmittente"));
        if (!telTrasm.isEmpty())
            w.writeTextElement(QStringLiteral("Telefono"), telTrasm);
        scrivi(w,
               h + QStringLiteral("DatiTrasmissione/ContattiTrasmittente/Email"),
               m_dati.emailTrasmittente,
               256,
               false);
        w.writeEndElement();
    }
    if (!pec.isEmpty())
        scrivi(w, h + QStringLiteral("DatiTrasmissione/PECDestinatario"), pec, 256, false);
    w.writeEndElement(); // DatiTrasmissione
    // The schema wants the seller before the buyer. In a self-billing the counterpart is the
    // seller, so the two calls change places.
    if (autofattura) {
        soggetto(w, h + ruoloCliente, c, false);
        soggetto(w, h + ruoloAzienda, az, true);
    } else {
        soggetto(w, h + ruoloAzienda, az, true);
        soggetto(w, h + ruoloCliente, c, false);
    }
    if (m_dati.conTerzo && AmmetteTerzoIntermediario(td))
        terzoIntermediario(w, h + QStringLiteral("TerzoIntermediarioOSoggettoEmittente"));
    // 1 stands for the buyer as issuer and 2 for a third party. Zero, an empty setting or text
    // that is not a number leaves the element out, meaning that the seller issues the file.
    const int emittente = IndicatoreEmittente(td, m_dati.emittente).toInt();
    if (emittente == 1 || emittente == 2)
        w.writeTextElement(QStringLiteral("SoggettoEmittente"),
                           emittente == 1 ? QStringLiteral("CC") : QStringLiteral("TZ"));
    w.writeEndElement(); // Header

    w.writeStartElement(QStringLiteral("FatturaElettronicaBody"));
    datiGenerali(w, td);

    // The lines of the rows, then the lines that bring them to the summary.
    w.writeStartElement(QStringLiteral("DatiBeniServizi"));
    // Finds the slot a row belongs to. With the table it compares codes without their hundreds, so
    // a row with 822 reaches slot 22; without it, rate and nature decide, as they did when the
    // slots were made. A null answer means that the summary does not cover the row, and is
    // reported.
    const auto slotDi = [this, conTabella](const QString &codice, const CodiceIvaFE &iva) -> SlotFE * {
        if (conTabella) {
            const int k = codice.trimmed().toInt() % 100;
            for (auto &s : m_slot)
                if (s.chiave == k)
                    return &s;
            return nullptr;
        }
        for (auto &s : m_slot)
            if (s.aliquota == iva.aliquota && s.natura == iva.natura.trimmed())
                return &s;
        return nullptr;
    };
    // Rate zero and no nature, used when there are no slots at all so that the lines below still
    // have something to refer to.
    static const SlotFE nessuno;
    const SlotFE &primo = m_slot.isEmpty() ? nessuno : m_slot.first();
    // Refers to the recipient of the file, hence to the company for a self-billing. Public bodies
    // do not get the internal item code.
    const bool privato = (autofattura ? az : c).tipoSoggetto != 1;
    for (int i = 0; i < m_doc.righe.size(); ++i) {
        const auto &riga = m_doc.righe[i];
        if (riga.descrittiva()) {
            QString testo = riga.descrizione;
            if (!riga.descrizione2.trimmed().isEmpty())
                testo += QLatin1Char(' ') + riga.descrizione2.trimmed();
            if (testo.trimmed().isEmpty())
                continue;
            // A row naming a DDT: the delivery point of the lines that follow is that DDT's.
            QString numeroDdt, serieDdt;
            // A row that names a delivery note without a usable number clears the current one, so
            // the following lines do not keep the delivery point of the previous note. Other rows
            // leave it as it is.
            if (RiferimentoDdtRiga(riga.descrizione.trimmed(), riga.descrizione2.trimmed(), numeroDdt, serieDdt))
                m_ddtCorrente = numeroDdt.isEmpty() ? QString() : ChiaveDdtFE(numeroDdt, serieDdt);
            const QString el = b + QStringLiteral("DatiBeniServizi/DettaglioLinee[%1]").arg(m_linea + 1);
            ++m_linea;
            w.writeStartElement(QStringLiteral("DettaglioLinee"));
            w.writeTextElement(QStringLiteral("NumeroLinea"), QString::number(m_linea));
            w.writeTextElement(QStringLiteral("Descrizione"), latino(el + QStringLiteral("/Descrizione"), testo, 1000));
            w.writeTextElement(QStringLiteral("PrezzoUnitario"), QStringLiteral("0.00"));
            w.writeTextElement(QStringLiteral("PrezzoTotale"), QStringLiteral("0.00"));
            // A line needs a rate even if it has no amount. Using the first slot's avoids adding a
            // rate that the summary lacks, and 0.00 does not change that slot's sum.
            w.writeTextElement(QStringLiteral("AliquotaIVA"), testoAliquota(primo.aliquota));
            if (!primo.natura.isEmpty())
                w.writeTextElement(QStringLiteral("Natura"), primo.natura);
            if (m_dati.arricchimento)
                altroDato(w, el, {QStringLiteral("AswTRiga"), QStringLiteral("Descrittivo #DE#"), {}, {}});
            for (const AltroDato &a : puntoConsegna(true))
                altroDato(w, el, a);
            if (const auto sc = scontrino(riga.descrizione.trimmed() + riga.descrizione2.trimmed()))
                altroDato(w, el, *sc);
            w.writeEndElement();
            continue;
        }
        // The same test as in riferimentiDaRighe, which has already given out line numbers on this
        // basis.
        if (riga.articolo.trimmed().isEmpty() && riga.importo.zero() && riga.prezzo.zero())
            continue;
        const QString el = b + QStringLiteral("DatiBeniServizi/DettaglioLinee[%1]").arg(m_linea + 1);
        const CodiceIvaFE *ci = iva(riga.codiceIva);
        if (!ci) {
            errore(el + QStringLiteral("/AliquotaIVA"),
                   QStringLiteral("codice IVA \"%1\" sconosciuto").arg(riga.codiceIva));
            // The number is used up even though no line is written, which keeps the count aligned
            // with the one made in advance.
            ++m_linea;
            continue;
        }
        // Nature and rate exclude each other: a zero rate needs a reason for it, and a rate above
        // zero admits none.
        if (ci->aliquota == 0 && ci->natura.trimmed().isEmpty())
            errore(el + QStringLiteral("/Natura"),
                   QStringLiteral("obbligatoria con aliquota zero (codice IVA \"%1\")").arg(riga.codiceIva));
        if (ci->aliquota != 0 && !ci->natura.trimmed().isEmpty())
            errore(el + QStringLiteral("/Natura"), QStringLiteral("ammessa solo con aliquota zero"));
        if (riga.quantita < 0)
            errore(el + QStringLiteral("/Quantita"), QStringLiteral("non può essere negativa"));
        SlotFE *slot = slotDi(riga.codiceIva, *ci);
        if (!slot)
            errore(el + QStringLiteral("/AliquotaIVA"),
                   QStringLiteral("codice IVA \"%1\" assente dal riepilogo del documento").arg(riga.codiceIva));
        const qint64 totale = centesimi(riga.importo);
        // Collects what the rows bring to the slot; the extra lines are worked out from this sum
        // after the loop.
        if (slot)
            slot->righe += totale;
        // The exchange system refuses a line whose total is not price x quantity less the discounts.
        const double q = riga.quantita != 0 ? riga.quantita : 1;
        // The two discounts apply one after the other: 3 pieces at 10.00 with 10% and 5% give 30 x
        // 0.90 x 0.95 = 25.65. A quantity of zero counts as one, and the same row writes no
        // quantity element. A difference beyond one cent is an error.
        const double atteso = riga.prezzo.toDouble() * q * (1 - riga.sconto1 / 100) * (1 - riga.sconto2 / 100);
        if (std::fabs(atteso - double(totale) / 100) > 0.01)
            errore(el + QStringLiteral("/PrezzoTotale"),
                   QStringLiteral("%1 non è prezzo per quantità meno gli sconti (%2)")
                       .arg(testoCentesimi(totale), QString::number(atteso, 'f', 2)));
        // The three checks that follow hold for a San Marino seller: taxed rows cannot be
        // negative, goods of type 2 or 3 must have rate zero, and the one nature admitted is N3.1.
        if (m_rsm && totale < 0 && ci->aliquota != 0)
            errore(el + QStringLiteral("/AliquotaIVA"),
                   QStringLiteral("Attenzione per le fatture RSM con righe imponibili < 0 l'aliquota IVA deve essere "
                                  "zero"));
        if (m_rsm
            && (m_dati.tipoMerceRSM.trimmed() == QLatin1String("2")
                || m_dati.tipoMerceRSM.trimmed() == QLatin1String("3"))
            && ci->aliquota != 0)
            errore(el + QStringLiteral("/AliquotaIVA"),
                   QStringLiteral("Attenzione per le fatture RSM con TipoMerce=2 oppure TipoMerce=3 l'aliquota IVA "
                                  "deve essere zero"));
        if (m_rsm && !ci->natura.trimmed().isEmpty() && ci->natura.trimmed() != QLatin1String("N3.1"))
            errore(el + QStringLiteral("/Natura"),
                   QStringLiteral("Attenzione per le fatture RSM se la natura è valorizzata può avere solo valore "
                                  "'N3.1'"));
        // With three digits the first one tells the gifts apart: 822 and 922 are gifts, while "22"
        // becomes "022" and is not.
        const QString tre = QStringLiteral("%1").arg(riga.codiceIva.trimmed().toInt(), 3, 10, QLatin1Char('0'));
        const bool omaggio = tre.startsWith(QLatin1Char('8')) || tre.startsWith(QLatin1Char('9'));
        ++m_linea;
        w.writeStartElement(QStringLiteral("DettaglioLinee"));
        w.writeTextElement(QStringLiteral("NumeroLinea"), QString::number(m_linea));
        if (omaggio)
            w.writeTextElement(QStringLiteral("TipoCessionePrestazione"), QStringLiteral("AB"));
        const QString articolo = riga.articolo.trimmed();
        QList<std::pair<QString, QString>> codici;
        // One item can carry several codes: its own for private recipients, the same under the
        // type SA if the setting asks, and those listed for it in the data. Rows without an item
        // code skip the first two.
        if (privato && !articolo.isEmpty())
            codici.append({QStringLiteral("AswArtFor"), articolo});
        if (m_dati.codiceSA && !articolo.isEmpty())
            codici.append({QStringLiteral("SA"), articolo});
        codici << m_dati.codiciArticolo.value(articolo);
        for (const auto &[tipo, valore] : codici) {
            w.writeStartElement(QStringLiteral("CodiceArticolo"));
            w.writeTextElement(QStringLiteral("CodiceTipo"), latino(el + QStringLiteral("/CodiceTipo"), tipo, 35));
            w.writeTextElement(QStringLiteral("CodiceValore"), latino(el + QStringLiteral("/CodiceValore"), valore, 35));
            w.writeEndElement();
        }
        QString descr = riga.descrizione.trimmed();
        if (!riga.descrizione2.trimmed().isEmpty())
            descr += QLatin1Char(' ') + riga.descrizione2.trimmed();
        // The item's extended description is a memo: its line ends become blanks, and the whole
        // description is cut to what the element holds rather than refusing the file.
        QString estesa = m_dati.descrizioniEstese.value(articolo);
        estesa.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The extended text is appended after a dash and the result cut to 1000 characters; with
        // no extended text the description is not cut, and scrivi reports it if too long.
        if (!estesa.trimmed().isEmpty())
            descr = (descr + QStringLiteral(" - ") + estesa.trimmed()).left(1000);
        scrivi(w, el + QStringLiteral("/Descrizione"), descr, 1000, true);
        if (riga.quantita != 0) {
            w.writeTextElement(QStringLiteral("Quantita"), testoDecimale(riga.quantita));
            // The enriched file translates the unit where a translation exists and otherwise keeps
            // the one of the row.
            if (!riga.unitaMisura.trimmed().isEmpty())
                scrivi(w,
                       el + QStringLiteral("/UnitaMisura"),
                       m_dati.arricchimento ? m_dati.unitaFE.value(riga.unitaMisura, riga.unitaMisura)
                                            : riga.unitaMisura,
                       10,
                       false);
        }
        w.writeTextElement(QStringLiteral("PrezzoUnitario"), testoDecimale(riga.prezzo.toDouble()));
        // A discount of 10 is written as SC with 10.00 and one of -10 as MG, a surcharge, also
        // with 10.00: the type carries the sign. The order is that of the calculation above, since
        // the second percentage applies to what the first one leaves.
        for (const double s : {riga.sconto1, riga.sconto2}) {
            if (s == 0)
                continue;
            w.writeStartElement(QStringLiteral("ScontoMaggiorazione"));
            w.writeTextElement(QStringLiteral("Tipo"), s > 0 ? QStringLiteral("SC") : QStringLiteral("MG"));
            w.writeTextElement(QStringLiteral("Percentuale"), QString::number(std::fabs(s), 'f', 2));
            w.writeEndElement();
        }
        w.writeTextElement(QStringLiteral("PrezzoTotale"), testoCentesimi(totale));
        w.writeTextElement(QStringLiteral("AliquotaIVA"), testoAliquota(ci->aliquota));
        // The withholding is taken on the goods: the exchange system wants it marked on them.
        if (!m_dati.ritenute.isEmpty())
            w.writeTextElement(QStringLiteral("Ritenuta"), QStringLiteral("SI"));
        if (!ci->natura.trimmed().isEmpty())
            w.writeTextElement(QStringLiteral("Natura"), ci->natura.trimmed());
        intento(w, el, ci->natura);
        if (omaggio) {
            QString tipo;
            // Four kinds of gift come from two questions: whether the code has a rate and whether
            // it begins with 8 or 9. With a rate they are gifts without or with recharge of the
            // tax; with rate zero, promotion or goods discount.
            if (ci->aliquota != 0)
                tipo = tre.startsWith(QLatin1Char('8')) ? QStringLiteral("Omaggio senza rivalsa #OS#")
                                                        : QStringLiteral("Omaggio con rivalsa #OC#");
            else
                tipo = tre.startsWith(QLatin1Char('8')) ? QStringLiteral("Promozione #SM#")
                                                        : QStringLiteral("Sconto merce #SM#");
            w.writeStartElement(QStringLiteral("AltriDatiGestionali"));
            w.writeTextElement(QStringLiteral("TipoDato"), QStringLiteral("AswTRiga"));
            w.writeTextElement(QStringLiteral("RiferimentoTesto"), tipo);
            w.writeEndElement();
        }
        if (m_dati.arricchimento)
            altroDato(w, el, {QStringLiteral("AswConCont"), riga.contropartita, {}, {}});
        for (const AltroDato &a : puntoConsegna(false))
            altroDato(w, el, a);
        if (m_dati.lotti && !riga.lotto.trimmed().isEmpty()) {
            AltroDato lotto{QStringLiteral("AswLottSca"), riga.lotto.trimmed(), {}, {}};
            if (riga.quantita != 0)
                lotto.numero = riga.quantita;
            // The expiry dates are keyed by item and lot joined by a line feed, because the same
            // lot text may occur for different items. A lot without an entry gives an invalid
            // date, which altroDato leaves out.
            lotto.data = m_dati.scadenzeLotti.value(riga.articolo.trimmed() + QLatin1Char('\n') + riga.lotto.trimmed());
            altroDato(w, el, lotto);
        }
        if (riga.descrizione2.trimmed().startsWith(QLatin1String("@sconto"), Qt::CaseInsensitive)) {
            w.writeStartElement(QStringLiteral("AltriDatiGestionali"));
            w.writeTextElement(QStringLiteral("TipoDato"), QStringLiteral("INFO"));
            // The text is taken from the second character, so the leading "@" is dropped and at
            // most 60 characters remain.
            w.writeTextElement(QStringLiteral("RiferimentoTesto"),
                               latino(el + QStringLiteral("/AltriDatiGestionali"),
                                      riga.descrizione2.trimmed().mid(1, 60),
                                      60));
            w.writeEndElement();
        }
        if (m_rsm) {
            w.writeStartElement(QStringLiteral("AltriDatiGestionali"));
            w.writeTextElement(QStringLiteral("TipoDato"), QStringLiteral("TM"));
            w.writeTextElement(QStringLiteral("RiferimentoTesto"), m_dati.tipoMerceRSM.trimmed());
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // Rows that were skipped as empty do not count, so a document made only of those is refused
    // too.
    if (m_linea == 0)
        errore(b + QStringLiteral("DatiBeniServizi/DettaglioLinee"), QStringLiteral("il documento non ha righe"));

    // What each slot carries besides its rows: the document discounts and roundings, the
    // expenses and the stamp duty; each slot's lines then add up to its taxable amount.
    const QString valuta = t.valuta;
    // Amounts in cents for one slot, at the same position as in m_slot: the taxable total, the
    // expenses without stamp duty, what is still missing to reach the total, and the tax.
    struct Aggiunte
    {
        qint64 imponibile = 0, spese = 0, differenza = 0, imposta = 0;
    };
    QList<Aggiunte> agg;
    for (const auto &s : m_slot) {
        Aggiunte a;
        if (conTabella) {
            // Rows of 100.00, a document discount of 5% and 10.00 of expenses give a taxable
            // amount of 105.00, expenses of 10.00 and a difference of 105 - 100 - 10 = -5.00. The
            // three lines add up to 105.00 again, which is the purpose of the difference.
            a.imponibile = centesimi(ImportoDocumento(s.imponibile + s.spese, valuta));
            // When the duty was merged into the expenses it is taken out here, as it has a line of
            // its own; leaving it in would count it twice.
            a.spese = centesimi(ImportoDocumento(s.spese, valuta)) - (s.bolloInSpese ? s.bollo : 0);
            a.differenza = a.imponibile - s.righe - a.spese - s.bollo;
            // The VAT the document charged, its slots rounded one by one, while the exchange
            // system's cent of tolerance on the taxable at the rate allows it.
            a.imposta = s.ivaDocumento;
            // On 100.00 at 22% the expected tax is 2200 cents. A document tax of 2201 is kept;
            // with 2202 the unrounded sum, rounded just once, is used instead.
            if (std::llabs(a.imposta - std::llround(double(a.imponibile) * s.aliquota / 100.0)) > 1)
                a.imposta = centesimi(ImportoDocumento(s.iva, valuta));
        } else {
            // Without the table there are no discounts or expenses to spread, so the taxable
            // amount is the sum of the rows and the tax is computed from it.
            a.imponibile = s.righe;
            a.imposta = qint64(std::llround(double(s.righe) * s.aliquota / 100.0));
        }
        agg << a;
    }
    // In the enriched file the stamp duty and the discounts name their ledger accounts.
    const auto conto = [this](const QString &c) {
        return m_dati.arricchimento ? QList<AltroDato>{{QStringLiteral("AswConCont"), c, {}, {}}} : QList<AltroDato>{};
    };
    // The order of the extra lines is duty, expenses, differences. Their numbers are gathered for
    // the first delivery note of a San Marino invoice, while the technical lines further down are
    // not listed.
    for (const auto &s : m_slot)
        if (s.bollo != 0) {
            linea(w, QStringLiteral("Bolli"), {}, s.bollo, s, conto(m_dati.contoBolli));
            m_lineeAggiuntive << QString::number(m_linea);
        }
    bool conSconti = false;
    if (conTabella) {
        // A single kind of expense names the line by itself, with "Incasso" and "Varie" in lower
        // case. With more than one, the line is "Spese ripartite" followed by each name and amount
        // in brackets, since the slots hold shares of the sum and not the single kinds.
        const QString spese = [&] {
            const std::pair<Valuta, const char *> voci[] = {{t.speseTrasporto, "Spese trasporto"},
                                                            {t.speseAccessorie, "Spese accessorie"},
                                                            {t.speseIncasso, "Spese Incasso"},
                                                            {t.speseVarie, "Spese Varie"}};
            int n = 0;
            QString sola, elenco;
            for (const auto &[v, nome] : voci) {
                if (v.zero())
                    continue;
                ++n;
                sola = QString::fromLatin1(nome);
                elenco += (elenco.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromLatin1(nome)
                          + QLatin1Char('=') + FormattaImporto(v, valuta);
            }
            if (n == 1)
                return sola == QLatin1String("Spese Incasso") ? QStringLiteral("Spese incasso")
                       : sola == QLatin1String("Spese Varie") ? QStringLiteral("Spese varie")
                                                              : sola;
            return QStringLiteral("Spese ripartite ")
                   + (n ? QStringLiteral("(") + elenco + QStringLiteral(")") : QString());
        }();
        for (int i = 0; i < m_slot.size(); ++i)
            if (agg[i].spese != 0) {
                // AC marks an accessory expense. This text contains formatted amounts, possibly
                // with a currency sign, so it passes through latino.
                linea(w,
                      latino(b + QStringLiteral("DatiBeniServizi/Descrizione"), spese, 1000),
                      QStringLiteral("AC"),
                      agg[i].spese,
                      m_slot[i]);
                m_lineeAggiuntive << QString::number(m_linea);
            }
        for (int i = 0; i < m_slot.size(); ++i)
            if (agg[i].differenza != 0) {
                linea(w,
                      QStringLiteral("Sconti / Arrotondamenti / Differenze"),
                      {},
                      agg[i].differenza,
                      m_slot[i],
                      conto(m_dati.contoAbbuoni));
                m_lineeAggiuntive << QString::number(m_linea);
                conSconti = true;
            }
    }
    // A line of zero amount that carries data for the receiving program. It leans on the first
    // slot for rate and nature, and the last argument keeps the declaration of intent off it.
    if (m_dati.arricchimento) {
        QList<AltroDato> tecnici{{QStringLiteral("AswTRiga"), QStringLiteral("Informazioni documento #ID#"), {}, {}}};
        // Written only if a difference line was really made, because it describes how to read
        // those lines.
        if (conSconti)
            tecnici << AltroDato{QStringLiteral("AswTratSco"),
                                 QStringLiteral("Percentuali come righe sconto #PRS#"),
                                 {},
                                 {}};
        for (int i = 0; i < m_dati.rate.size(); ++i) {
            const auto [etichetta, tp] = tipoPagamentoTecnico(m_dati.rate[i].tipo);
            // The instalment's position, counted from 1, travels as the number; for a bank
            // transfer the text is "Bonifico bancario #TP06#".
            tecnici << AltroDato{QStringLiteral("AswTipoPag"),
                                 etichetta + QStringLiteral(" #") + tp + QLatin1Char('#'),
                                 double(i + 1),
                                 {}};
        }
        linea(w,
              QStringLiteral("Riga ausiliaria contenente informazioni tecniche e aggiuntive del documento"),
              {},
              0,
              primo,
              tecnici,
              false);
    }
    // Another line of zero amount, for the pension fund: its percentage goes in the text and its
    // amount in the number, so the slot's sum is not touched.
    if (m_dati.percentualeCassa != 0)
        linea(w,
              QStringLiteral("Riga ausiliaria contenente informazioni tecniche e aggiuntive del documento"),
              {},
              0,
              primo,
              {{QStringLiteral("CASSA-PREV"),
                QStringLiteral("TC07 - ENASARCO (") + testoNumero(m_dati.percentualeCassa, 2) + QStringLiteral("%)"),
                m_dati.importoCassa.toDouble(),
                {}}});

    qint64 totaleRiepilogo = 0;
    for (int i = 0; i < m_slot.size(); ++i) {
        const SlotFE &s = m_slot[i];
        const Aggiunte &a = agg[i];
        const QString el = b + QStringLiteral("DatiBeniServizi/DatiRiepilogo[%1]").arg(i + 1);
        if (s.aliquota == 0 && s.natura.isEmpty())
            errore(el + QStringLiteral("/Natura"),
                   QStringLiteral("Per il codice IVA '%1' con aliquota 0 non è stata specificata la natura di "
                                  "esenzione IVA per la fattura verso la P.A.")
                       .arg(s.codice));
        if (s.aliquota == 0 && !s.natura.isEmpty())
            controllaNatura(el + QStringLiteral("/Natura"), s);
        // Added from the rounded figures written below, so it is exactly what a reader of the file
        // would get by summing the summary.
        totaleRiepilogo += a.imponibile + a.imposta;
        w.writeStartElement(QStringLiteral("DatiRiepilogo"));
        w.writeTextElement(QStringLiteral("AliquotaIVA"), testoAliquota(s.aliquota));
        if (!s.natura.isEmpty())
            w.writeTextElement(QStringLiteral("Natura"), s.natura);
        // No SpeseAccessorie: the expenses are lines of their own, and the exchange system adds
        // that element to the lines when it checks the taxable amount.
        w.writeTextElement(QStringLiteral("ImponibileImporto"), testoCentesimi(a.imponibile));
        w.writeTextElement(QStringLiteral("Imposta"), testoCentesimi(a.imposta));
        if (conTabella || s.split)
            w.writeTextElement(QStringLiteral("EsigibilitaIVA"),
                               s.split                       ? QStringLiteral("S")
                               : m_dati.esigibilitaDifferita ? QStringLiteral("D")
                                                             : QStringLiteral("I"));
        // For a San Marino seller the field carries the type of goods, such as "TM:1", instead of
        // the legal reference. For the others the reference is written only beside a nature, even
        // if the code has one.
        const QString rif = m_rsm ? (m_dati.tipoMerceRSM.trimmed().isEmpty()
                                         ? QString()
                                         : QStringLiteral("TM:") + m_dati.tipoMerceRSM.trimmed())
                                  : (s.natura.isEmpty() ? QString() : s.riferimento);
        if (!rif.isEmpty())
            scrivi(w, el + QStringLiteral("/RiferimentoNormativo"), rif.left(100), 100, false);
        w.writeEndElement();
    }
    w.writeEndElement(); // DatiBeniServizi

    pagamento(w);
    allegati(w);
    w.writeEndElement(); // Body
    w.writeEndElement();
    w.writeEndDocument();

    // The total the document shows; it must agree with the summary, a cent of rounding per slot aside.
    qint64 totale = totaleRiepilogo;
    if (conTabella) {
        totale = centesimi(m_dati.totaleDocumento);
        // One cent of tolerance per slot: with a single slot 122.01 against 122.00 passes and
        // 122.02 does not. The total written is the document's own, not the sum.
        if (std::llabs(totale - totaleRiepilogo) > m_slot.size())
            errore(b + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento"),
                   QStringLiteral("%1 non corrisponde al riepilogo IVA (%2)")
                       .arg(testoCentesimi(totale), testoCentesimi(totaleRiepilogo)));
    }
    // Only the element's own placeholder: a row or a Causale may hold the same text, and no text
    // can hold the element's tags (its "<" is escaped).
    const QString segnaposto = QStringLiteral("<ImportoTotaleDocumento>@TOTALE@</ImportoTotaleDocumento>");
    const qsizetype at = xml.indexOf(segnaposto);
    // Replaced at the found position only, and not throughout the text.
    if (at >= 0)
        xml.replace(at,
                    segnaposto.size(),
                    QStringLiteral("<ImportoTotaleDocumento>%1</ImportoTotaleDocumento>").arg(testoCentesimi(totale)));
    QString aggiuntive;
    // The elements are built as text because the writer has already finished; the numbers are
    // plain digits and need no escaping.
    for (const QString &n : std::as_const(m_lineeAggiuntive))
        aggiuntive += QStringLiteral("<RiferimentoNumeroLinea>") + n.left(20)
                      + QStringLiteral("</RiferimentoNumeroLinea>");
    // A row cannot contain this marker, since the writer escapes "<" in text. With no extra lines
    // the comment simply disappears.
    xml.replace(QStringLiteral("<!--LINEE-AGGIUNTIVE-->"), aggiuntive);
    // Must follow the replacements: the total's placeholder would not match the format of an
    // amount.
    controllaFormatiSchema(xml, m_err);
    return xml;
}

// ---- the schema's lexical rules, checked without the schema ----

// How the schema reads a value before its pattern: as written (xs:string), with tabs and line
// breaks as blanks (xs:normalizedString), or with runs of blanks collapsed and trimmed (xs:token).
enum class Spazi { Come, Normalizza, Comprimi };

// The rule for one element's value. `spazi` prepares the value before the match, while `data` adds
// a check that a pattern cannot make, such as refusing 2021-02-30.
struct FormatoSchema
{
    QRegularExpression re; // anchored
    QString descrizione;   // what the value must be, for the message
    Spazi spazi = Spazi::Come;
    bool data = false; // also a real day of the calendar
};

FormatoSchema formato(const QString &re, const QString &descrizione, Spazi spazi = Spazi::Come, bool data = false)
{
    // Anchoring makes the pattern cover the whole value; otherwise "[0-9]{5}" would accept six
    // digits because five of them match.
    return {QRegularExpression(QRegularExpression::anchoredPattern(re)), descrizione, spazi, data};
}

// Characters of the Basic Latin block, min to max of them.
FormatoSchema base(int min, int max)
{
    return formato(QStringLiteral("[\\x{0}-\\x{7F}]{%1,%2}").arg(min).arg(max),
                   QStringLiteral("da %1 a %2 caratteri senza lettere accentate né simboli").arg(min).arg(max),
                   Spazi::Normalizza);
}

// Characters of Basic Latin and Latin-1, min to max of them.
FormatoSchema latino1(int min, int max)
{
    return formato(QStringLiteral("[\\x{0}-\\x{FF}]{%1,%2}").arg(min).arg(max),
                   QStringLiteral("da %1 a %2 caratteri latini").arg(min).arg(max),
                   Spazi::Normalizza);
}

// The simple types of the elements the writer fills, by element name ("Parent/Element" where one
// name has two types), as the agency's schema defines them.
const QHash<QString, FormatoSchema> &formatiSchema()
{
    // Built at first use and shared from then on. Later insertions with the same key replace
    // earlier ones, so a name must appear in a single group unless it is qualified by its parent.
    static const QHash<QString, FormatoSchema> f = [] {
        QHash<QString, FormatoSchema> m;
        const FormatoSchema lettere2 = formato(QStringLiteral("[A-Z]{2}"), QStringLiteral("due lettere maiuscole"));
        const FormatoSchema cifre5 = formato(QStringLiteral("[0-9]{5}"), QStringLiteral("cinque cifre"));
        const FormatoSchema importo2 = formato(QStringLiteral("-?[0-9]{1,11}\\.[0-9]{2}"),
                                               QStringLiteral("un importo fino a 11 cifre intere e 2 decimali"));
        const FormatoSchema importo8 = formato(QStringLiteral("-?[0-9]{1,11}\\.[0-9]{2,8}"),
                                               QStringLiteral("un importo fino a 11 cifre intere e da 2 a 8 decimali"));
        // 100.00 is an alternative of its own because the other one allows two whole digits; so
        // 100.50 is refused.
        const FormatoSchema aliquota = formato(QStringLiteral("(100\\.00|[0-9]{1,2}\\.[0-9]{2})"),
                                               QStringLiteral("una percentuale da 0.00 a 100.00"));
        const FormatoSchema data = formato(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}"),
                                           QStringLiteral("una data"),
                                           Spazi::Come,
                                           true);
        const FormatoSchema linea = formato(QStringLiteral("[1-9][0-9]{0,3}"), QStringLiteral("un numero da 1 a 9999"));
        for (const char *n : {"IdPaese", "Nazione", "Provincia", "Ufficio"})
            m.insert(QString::fromLatin1(n), lettere2);
        for (const char *n : {"CAP", "ABI", "CAB"})
            m.insert(QString::fromLatin1(n), cifre5);
        // The rounding element exists under two parents with different precision, hence the two
        // qualified names in this list and in the next one.
        for (const char *n : {"ImportoTotaleDocumento",
                              "ImponibileImporto",
                              "Imposta",
                              "ImportoPagamento",
                              "ImportoRitenuta",
                              "ImportoBollo",
                              "CapitaleSociale",
                              "ImportoContributoCassa",
                              "ImponibileCassa",
                              "SpeseAccessorie",
                              "DatiGeneraliDocumento/Arrotondamento"})
            m.insert(QString::fromLatin1(n), importo2);
        for (const char *n :
             {"PrezzoTotale", "PrezzoUnitario", "Importo", "RiferimentoNumero", "DatiRiepilogo/Arrotondamento"})
            m.insert(QString::fromLatin1(n), importo8);
        for (const char *n : {"AliquotaIVA", "AliquotaRitenuta", "Percentuale", "AlCassa"})
            m.insert(QString::fromLatin1(n), aliquota);
        for (const char *n : {"Data", "DataDDT", "DataScadenzaPagamento", "RiferimentoData", "DataInizioTrasporto"})
            m.insert(QString::fromLatin1(n), data);
        for (const char *n : {"NumeroLinea", "RiferimentoNumeroLinea", "NumeroColli"})
            m.insert(QString::fromLatin1(n), linea);
        m.insert(QStringLiteral("RiferimentoFase"),
                 formato(QStringLiteral("[1-9][0-9]{0,2}"), QStringLiteral("un numero da 1 a 999")));
        m.insert(QStringLiteral("Quantita"),
                 formato(QStringLiteral("[0-9]{1,12}\\.[0-9]{2,8}"),
                         QStringLiteral("una quantità positiva fino a 12 cifre intere e da 2 a 8 decimali")));
        for (const char *n : {"PesoLordo", "PesoNetto"})
            m.insert(QString::fromLatin1(n),
                     formato(QStringLiteral("[0-9]{1,4}\\.[0-9]{1,2}"), QStringLiteral("un peso fino a 9999.99")));
        m.insert(QStringLiteral("IdCodice"),
                 formato(QStringLiteral("[\\s\\S]{1,28}"), QStringLiteral("da 1 a 28 caratteri")));
        m.insert(QStringLiteral("CodiceValore"),
                 formato(QStringLiteral("[\\s\\S]{1,35}"), QStringLiteral("da 1 a 35 caratteri"), Spazi::Normalizza));
        m.insert(QStringLiteral("CodEORI"),
                 formato(QStringLiteral("[\\s\\S]{13,17}"), QStringLiteral("da 13 a 17 caratteri")));
        m.insert(QStringLiteral("CodiceFiscale"),
                 formato(QStringLiteral("[A-Z0-9]{11,16}"), QStringLiteral("da 11 a 16 lettere maiuscole e cifre")));
        m.insert(QStringLiteral("CodiceDestinatario"),
                 formato(QStringLiteral("[A-Z0-9]{6,7}"), QStringLiteral("6 o 7 lettere maiuscole e cifre")));
        m.insert(QStringLiteral("IBAN"),
                 formato(QStringLiteral("[a-zA-Z]{2}[0-9]{2}[a-zA-Z0-9]{11,30}"), QStringLiteral("un codice IBAN")));
        m.insert(QStringLiteral("BIC"),
                 formato(QStringLiteral("[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3})?"), QStringLiteral("un codice BIC")));
        // The e-mail of the contacts, and the certified address, whose pattern is the schema's own.
        m.insert(QStringLiteral("Email"),
                 formato(QStringLiteral("(?=[\\s\\S]{7,256}\\z)[^\\n\\r]+@[^\\n\\r]+[.]+[^\\n\\r]+"),
                         QStringLiteral("un indirizzo e-mail")));
        // One dot-separated sequence of admitted characters. It is inserted twice in the pattern
        // below, before and after the "@", each time as an alternative to the quoted or bracketed
        // form.
        const QString parola = QStringLiteral("[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*");
        m.insert(
            QStringLiteral("PECDestinatario"),
            formato(QStringLiteral(
                        "(?=[\\s\\S]{0,256}\\z)(%1|\"(\\[\\]!#-[^-~ \\t]|(\\\\[\\t -~]))+\")@(%1|\\[[\\t -Z^-~]*\\])")
                        .arg(parola),
                    QStringLiteral("un indirizzo PEC"),
                    Spazi::Comprimi));
        static const char *const nature[] = {"N1",   "N2",   "N2.1", "N2.2", "N3",   "N3.1", "N3.2", "N3.3",
                                             "N3.4", "N3.5", "N3.6", "N4",   "N5",   "N6",   "N6.1", "N6.2",
                                             "N6.3", "N6.4", "N6.5", "N6.6", "N6.7", "N6.8", "N6.9", "N7"};
        QStringList elenco;
        // Escaped because a bare point matches any character, and the rule for N2.1 would also
        // take "N2x1".
        for (const char *n : nature)
            elenco << QRegularExpression::escape(QString::fromLatin1(n));
        m.insert(QStringLiteral("Natura"),
                 formato(elenco.join(QLatin1Char('|')),
                         QStringLiteral("una natura IVA da N1 a N7 o un suo sottocodice")));
        m.insert(QStringLiteral("Telefono"), base(5, 12));
        m.insert(QStringLiteral("Fax"), base(5, 12));
        m.insert(QStringLiteral("ProgressivoInvio"), base(1, 10));
        m.insert(QStringLiteral("NumeroCivico"), base(1, 8));
        for (const char *n :
             {"Numero", "IdDocumento", "NumItem", "NumeroDDT", "NumeroREA", "RiferimentoAmministrazione"})
            m.insert(QString::fromLatin1(n), base(1, 20));
        for (const char *n : {"CodiceCUP", "CodiceCIG"})
            m.insert(QString::fromLatin1(n), base(1, 15));
        m.insert(QStringLiteral("CodiceTipo"), base(1, 35));
        for (const char *n :
             {"UnitaMisura", "TipoDato", "FormatoAttachment", "AlgoritmoCompressione", "UnitaMisuraPeso"})
            m.insert(QString::fromLatin1(n), base(1, 10));
        for (const char *n : {"Nome", "Cognome", "Indirizzo", "Comune", "RiferimentoTesto", "NomeAttachment"})
            m.insert(QString::fromLatin1(n), latino1(1, 60));
        for (const char *n : {"Denominazione", "MezzoTrasporto", "IstitutoFinanziario"})
            m.insert(QString::fromLatin1(n), latino1(1, 80));
        // The description of the transport holds 100 characters while that of a line holds 1000,
        // so the former is entered with its parent's name.
        for (const char *n : {"CausaleTrasporto",
                              "CodiceCommessaConvenzione",
                              "RiferimentoNormativo",
                              "DescrizioneAttachment",
                              "DatiTrasporto/Descrizione"})
            m.insert(QString::fromLatin1(n), latino1(1, 100));
        for (const char *n : {"Causale", "Beneficiario"})
            m.insert(QString::fromLatin1(n), latino1(1, 200));
        m.insert(QStringLiteral("Descrizione"), latino1(1, 1000));
        return m;
    }();
    return f;
}

// Every value of the built file against its type's rule; an element already reported is not
// reported again.
void controllaFormatiSchema(const QString &xml, QStringList &errori)
{
    // Messages written during construction number the repeated elements, while the path built from
    // the XML does not. Removing "[3]" from "DettaglioLinee[3]/Quantita" makes the two comparable.
    // As a consequence, a fault that recurs on several lines is reported here once.
    static const QRegularExpression indice(QStringLiteral("\\[[0-9]+\\]"));
    QSet<QString> segnalati;
    for (const QString &e : std::as_const(errori))
        segnalati.insert(e.section(QStringLiteral(": "), 0, 0).remove(indice));
    const auto &formati = formatiSchema();
    QXmlStreamReader r(xml);
    QStringList percorso;
    QString testo;
    // True between the start of an element and the first end that follows, hence only for elements
    // without children. For a parent it is already false when its own end arrives, so text left
    // between the children is not checked.
    bool foglia = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            percorso << r.name().toString();
            testo.clear();
            foglia = true;
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one value in several parts, so they are joined.
            testo += r.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (foglia && percorso.size() >= 2) {
                const QString nome = percorso.last();
                // The name qualified by the parent is tried first and the plain name second:
                // Descrizione under DatiTrasporto finds its own rule, under a line the general
                // one. An element with no rule is not checked.
                auto it = formati.constFind(percorso.at(percorso.size() - 2) + QLatin1Char('/') + nome);
                if (it == formati.constEnd())
                    it = formati.constFind(nome);
                if (it != formati.constEnd()) {
                    // The copy is adjusted for the match, while the message below shows the value
                    // as it stands in the file.
                    QString v = testo;
                    if (it->spazi != Spazi::Come)
                        v.replace(QLatin1Char('\t'), QLatin1Char(' '))
                            .replace(QLatin1Char('\n'), QLatin1Char(' '))
                            .replace(QLatin1Char('\r'), QLatin1Char(' '));
                    if (it->spazi == Spazi::Comprimi)
                        v = v.simplified();
                    bool ok = it->re.match(v).hasMatch();
                    if (ok && it->data) {
                        const QDate d = QDate::fromString(v, Qt::ISODate);
                        // The date must exist in the calendar, and the document's own date must
                        // not be earlier than 1970.
                        ok = d.isValid()
                             && (percorso.at(percorso.size() - 2) != QLatin1String("DatiGeneraliDocumento")
                                 || d >= QDate(1970, 1, 1));
                    }
                    // The root is left out, so that the path has the same form as the names used
                    // by the builder's messages.
                    const QString elemento = percorso.mid(1).join(QLatin1Char('/'));
                    if (!ok && !segnalati.contains(elemento)) {
                        errori << elemento
                                      + QStringLiteral(": valore \"%1\" non ammesso, deve essere %2")
                                            .arg(testo, it->descrizione);
                        segnalati.insert(elemento);
                    }
                }
            }
            percorso.removeLast();
            foglia = false;
            break;
        }
        default:
            break;
        }
    }
}

// The severity lies in the text alone: a message blocks unless it ends in "(avviso)". Changing
// that ending in one place would turn a warning into a refusal.
bool bloccanti(const QStringList &errori)
{
    for (const auto &e : errori)
        if (!e.endsWith(QLatin1String("(avviso)")))
            return true;
    return false;
}

// Called by libxml2 for each problem, with the list as context pointer; both the parsing of a
// schema and the validation register it. The library ends its messages with a line break, which
// the trimming removes.
void raccogliErrore(void *ctx, xmlErrorPtr e)
{
    auto *lista = static_cast<QStringList *>(ctx);
    if (e && e->message)
        *lista << QStringLiteral("Schema (riga %1): %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed());
}

} // namespace

// Up to 99999 the decimal code; then A0000..ZZZZZ: a letter first, so no lettered code equals a
// decimal one, and the codes follow the counter in one fixed order.
constexpr qint64 UltimoDecimale = 99999;
// 36 to the fourth power, 1679616: how many codes share one initial letter.
constexpr qint64 Base36Quattro = 36LL * 36 * 36 * 36;

// 99999 gives "99999", 100000 gives "A0000", 100035 gives "A000Z" and 1779616 gives "B0000".
// Values below 1 count as 1.
QString FormatProgressivoInvio(qint64 progressivo)
{
    if (progressivo < 1)
        progressivo = 1;
    if (progressivo <= UltimoDecimale)
        return QStringLiteral("%1").arg(progressivo, 5, 10, QLatin1Char('0'));
    const qint64 k = progressivo - UltimoDecimale - 1;
    // The last code, "ZZZZZ", belongs to 43770015. Beyond it the answer is an empty text, which
    // the caller has to treat as exhausted.
    if (k >= 26 * Base36Quattro)
        return {};
    return QString(QChar(u'A' + char16_t(k / Base36Quattro)))
           + QStringLiteral("%1").arg(k % Base36Quattro, 4, 36, QLatin1Char('0')).toUpper();
}

// The inverse of FormatProgressivoInvio: "00012" gives 12 and "B0000" gives 100000 + 1679616 =
// 1779616. Lower case is accepted. A text of another form, or a number that is not positive, gives
// 0, a value that no progressive takes.
qint64 ValoreProgressivoInvio(const QString &codice)
{
    const QString c = codice.trimmed().toUpper();
    bool ok = false;
    const qint64 n = c.toLongLong(&ok);
    if (ok)
        return n > 0 ? n : 0;
    static const QRegularExpression re(QStringLiteral("^[A-Z][0-9A-Z]{4}$"));
    if (!re.match(c).hasMatch())
        return 0;
    // The first letter counts blocks of 1679616 and the other four characters are one number in
    // base 36.
    return UltimoDecimale + 1 + qint64(c.at(0).unicode() - u'A') * Base36Quattro + c.mid(1).toLongLong(nullptr, 36);
}

QString NomeFileFatturaRSM(const QString &idPaese,
                           const QString &codiceOESM,
                           const QString &progressivo,
                           QString &avviso)
{
    // The country prefix is removed from the code because it is put in front again from `idPaese`:
    // with SM and "SM12345" the name is "SM12345_" and the progressive.
    const QString codice = codiceOESM.trimmed().toUpper().remove(QStringLiteral("SM"));
    avviso.clear();
    // A code of the wrong length only fills `avviso`; the name is still returned, so the caller
    // must look at both.
    if (codice.size() != 5)
        avviso = QStringLiteral("Attenzione per le fatture elettroniche da soggetti di San Marino, il Codice "
                                "Operatore Economico deve essere di 5 caratteri");
    return idPaese.trimmed().toUpper() + codice + QLatin1Char('_') + progressivo + QStringLiteral(".xml");
}

bool HasTipoDocumentoCedenteForn(const QString &td)
{
    return eAutofattura(td.trimmed().toUpper());
}

QString GetTipoDocumentoByTipoFattura(int tipo)
{
    // The position is the document's type number and does not follow the codes: 7 is TD20, 8 is
    // TD16 and 12 is TD21. Reordering the list would change the meaning of stored numbers.
    static const char *const td[] = {"TD01", "TD02", "TD03", "TD04", "TD05", "TD06", "TD20", "TD16", "TD17", "TD18",
                                     "TD19", "TD21", "TD22", "TD23", "TD24", "TD25", "TD26", "TD27", "TD28", "TD29"};
    return tipo >= 1 && tipo <= 20 ? QString::fromLatin1(td[tipo - 1]) : QString();
}

// Splits a row such as "Da D.d.T. n.15/A del 03/02/2021" into number "15" and series "A". The
// result says whether the row begins with the marker, not whether a number was found: true with an
// empty `numero` is possible, and costruisci then drops the current delivery note.
bool RiferimentoDdtRiga(const QString &descrizione, const QString &descrizione2, QString &numero, QString &serie)
{
    numero.clear();
    serie.clear();
    const QString testo = (descrizione + descrizione2).toUpper();
    const QString marca = QStringLiteral("DA D.D.T. N.");
    if (!testo.startsWith(marca))
        return false;
    const QString resto = testo.mid(marca.size()).trimmed();
    int cifre = 0;
    while (cifre < resto.size() && resto.at(cifre).isDigit())
        ++cifre;
    if (cifre == resto.size())
        return true; // digits alone, or nothing: no DDT
    numero = resto.left(cifre);
    const int del = int(resto.indexOf(QLatin1String("DEL"), cifre));
    // The series is what lies between the digits and "DEL", or the rest of the row when there is
    // no "DEL". A leading slash is the separator and is removed below.
    serie = resto.mid(cifre, del < 0 ? -1 : del - cifre).trimmed();
    if (serie.startsWith(QLatin1Char('/')) || serie.startsWith(QLatin1Char(' ')))
        serie = serie.mid(1).trimmed();
    return true;
}

// Number and series in one normal form, so that "0015" with "a " and "15" with "A" both give
// "15|A". The destinations must be stored under keys made by this function, as puntoConsegna looks
// them up with it.
QString ChiaveDdtFE(const QString &numero, const QString &serie)
{
    return QString::number(numero.trimmed().toLongLong()) + QLatin1Char('|') + serie.trimmed().toUpper();
}

// For some types the issuer is fixed whatever the setting says: "0" leaves the element out and "1"
// names the buyer. For the others the setting decides. The type is compared as it is, so it must
// be trimmed and in upper case.
QString IndicatoreEmittente(const QString &td, const QString &impostazione)
{
    static const QStringList zero = {QStringLiteral("TD16"), QStringLiteral("TD21"), QStringLiteral("TD27")};
    static const QStringList uno = {QStringLiteral("TD17"),
                                    QStringLiteral("TD18"),
                                    QStringLiteral("TD19"),
                                    QStringLiteral("TD20"),
                                    QStringLiteral("TD22"),
                                    QStringLiteral("TD23"),
                                    QStringLiteral("TD28"),
                                    QStringLiteral("TD29")};
    if (zero.contains(td))
        return QStringLiteral("0");
    if (uno.contains(td))
        return QStringLiteral("1");
    return impostazione.trimmed();
}

bool AmmetteTerzoIntermediario(const QString &td)
{
    // Excludes TD16 to TD23 and TD27 to TD29. TD24, TD25 and TD26 stay admitted, like the types
    // below TD16.
    static const QRegularExpression esclusi(QStringLiteral("^TD(1[6-9]|2[0-3]|2[7-9])$"));
    return !esclusi.match(td).hasMatch();
}

bool ErroriBloccanti(const QStringList &errori)
{
    return bloccanti(errori);
}

QString NomeFileFatturaPA(const QString &idPaese, const QString &idCodice, const QString &progressivo)
{
    return idPaese.trimmed().toUpper() + idCodice.trimmed() + QLatin1Char('_') + progressivo + QStringLiteral(".xml");
}

// Builds in memory without touching the disk. When a problem is blocking the XML stays empty,
// which is how callers recognise failure; the list may also hold warnings beside a good result.
EsitoFatturaPA CreaFatturaPA(const Documento &doc, const DatiFatturaPA &dati)
{
    EsitoFatturaPA e;
    Costruttore c(doc, dati, e.errori);
    const QString xml = c.costruisci();
    if (!bloccanti(e.errori))
        e.xml = xml;
    return e;
}

namespace {

// Reached only past the check at the start of the validation.
const Xml::Funzioni &libxml()
{
    return *Xml::funzioni();
}

// The loader that libxml2 calls receives no data of ours, so the folder reaches it through this
// variable. It is set and read while schemaLetto holds the lock.
QByteArray g_cartellaSchema;

// An import named by a web address is read from the file of the same name beside the schema
// (the agency's schemas import the signature schema from the W3C site); nothing goes out.
xmlParserInputPtr caricaLocale(const char *url, const char *id, xmlParserCtxtPtr ctxt)
{
    const QByteArray u(url ? url : "");
    if (u.startsWith("http://") || u.startsWith("https://") || u.startsWith("ftp://")) {
        const QByteArray nome = u.mid(u.lastIndexOf('/') + 1);
        const QByteArray locale = g_cartellaSchema + '/' + nome;
        // Without a local copy the import fails and is not looked for elsewhere; the library then
        // reports it as a problem of the schema.
        if (nome.isEmpty() || !QFile::exists(QFile::decodeName(locale)))
            return nullptr;
        return libxml().xmlNoNetExternalEntityLoader(locale.constData(), id, ctxt);
    }
    return libxml().xmlNoNetExternalEntityLoader(url, id, ctxt);
}

// A schema parsed once per file and modification: parsing the agency's schema costs far more
// than validating an invoice with it. A parsed schema is only read while validating, so several
// threads share it, each with its own validation context.
struct SchemaInCache
{
    QDateTime modificato;
    qint64 dimensione = -1;
    std::shared_ptr<xmlSchema> schema;
};

// Protects the cache, the folder above and the exchange of the library's loader.
std::mutex g_mutexSchemi;
std::map<QString, SchemaInCache> g_schemi;

// Returns the parsed schema, from the cache if the file still has the same time and size,
// otherwise reading it again. Null means that it could not be parsed, with the library's messages
// added to `errori`.
std::shared_ptr<xmlSchema> schemaLetto(const QString &fileSchema, QStringList &errori)
{
    const QFileInfo info(fileSchema);
    const QString chiave = info.absoluteFilePath();
    // The loader and the folder it reads are process-wide: parsing goes one at a time.
    const std::lock_guard<std::mutex> blocco(g_mutexSchemi);
    const auto it = g_schemi.find(chiave);
    if (it != g_schemi.end() && it->second.modificato == info.lastModified() && it->second.dimensione == info.size())
        return it->second.schema;
    // Imports are taken from local files only: the schema never reaches the network.
    const xmlExternalEntityLoader prima = libxml().xmlGetExternalEntityLoader();
    g_cartellaSchema = QFile::encodeName(info.absolutePath());
    // The loader belongs to the whole process, so the previous one is saved above and put back as
    // soon as the parsing ends, whether it succeeded or not.
    libxml().xmlSetExternalEntityLoader(caricaLocale);
    const QByteArray percorso = QFile::encodeName(fileSchema);
    xmlSchemaParserCtxtPtr pc = libxml().xmlSchemaNewParserCtxt(percorso.constData());
    if (pc)
        libxml().xmlSchemaSetParserStructuredErrors(pc, raccogliErrore, &errori);
    xmlSchemaPtr letto = pc ? libxml().xmlSchemaParse(pc) : nullptr;
    if (pc)
        libxml().xmlSchemaFreeParserCtxt(pc);
    libxml().xmlSetExternalEntityLoader(prima);
    if (!letto) {
        // An older version must not remain after a failed reading; with no entry, the next call
        // tries again.
        g_schemi.erase(chiave);
        return nullptr;
    }
    // Shared ownership lets a validation in progress keep its schema while another thread replaces
    // the cache entry; the library's function frees it when the last holder lets go.
    std::shared_ptr<xmlSchema> schema(letto, libxml().xmlSchemaFree);
    g_schemi[chiave] = SchemaInCache{info.lastModified(), info.size(), schema};
    return schema;
}

} // namespace

// True only if the document is valid. The checks go from the library to the schema to the
// document, and each failure leaves a message and ends the work, so nothing remains allocated.
bool ValidaSchemaFatturaPA(const QByteArray &xml, const QString &fileSchema, QStringList &errori)
{
    if (!Xml::funzioni()) {
        errori << QStringLiteral("Schema: ") + Xml::messaggioMancante();
        return false;
    }
    // Kept in a local variable to the end of the function, because the validation context uses the
    // schema without owning it.
    const std::shared_ptr<xmlSchema> schema = schemaLetto(fileSchema, errori);
    if (!schema) {
        errori << QStringLiteral("Schema: \"%1\" non leggibile").arg(fileSchema);
        return false;
    }
    xmlDocPtr d = libxml().xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr, XML_PARSE_NONET);
    if (!d) {
        errori << QStringLiteral("Schema: il file non è XML ben formato");
        return false;
    }
    xmlSchemaValidCtxtPtr vc = libxml().xmlSchemaNewValidCtxt(schema.get());
    libxml().xmlSchemaSetValidStructuredErrors(vc, raccogliErrore, &errori);
    // Zero means valid; a positive code is an invalid document and a negative one an internal
    // failure, and both count as not valid.
    const bool ok = libxml().xmlSchemaValidateDoc(vc, d) == 0;
    libxml().xmlSchemaFreeValidCtxt(vc);
    libxml().xmlFreeDoc(d);
    return ok;
}

// Builds, validates if a schema is given, and then writes. `scritto` is the only sign of success:
// after a failed validation or a failed writing the XML is still in the result.
EsitoFatturaPA ScriviFatturaPA(const Documento &doc,
                               const DatiFatturaPA &dati,
                               const QString &nomeFile,
                               const QString &fileSchema)
{
    EsitoFatturaPA e = CreaFatturaPA(doc, dati);
    if (e.xml.isEmpty())
        return e;
    const QByteArray testo = e.xml.toUtf8();
    // An empty schema path skips the validation, leaving the checks made by the builder. The same
    // bytes that were validated are then written.
    if (!fileSchema.isEmpty() && !ValidaSchemaFatturaPA(testo, fileSchema, e.errori))
        return e;
    // The outcome is not looked at here, as a folder that could not be made shows up as a failed
    // writing just below.
    QDir().mkpath(QFileInfo(nomeFile).absolutePath());
    QString perche;
    if (!FileInUscita::scriviSubito(nomeFile, testo, &perche)) {
        e.errori << QStringLiteral("%1: scrittura non riuscita (%2)").arg(nomeFile, perche);
        return e;
    }
    e.scritto = true;
    return e;
}
