/*
 * Builds the text lines of two exports, journal lines and customers or suppliers, and turns a list
 * of lines into file content. Each writer streams its values into a Record, which joins them with
 * the separator. A field is known only by its position, so the order of the streamed values is the
 * format, and blank or constant fields must stay in place. Values from outside pass through the
 * cleaning and width helpers before they are joined.
 */
#include "receivables/TrasferimentiContabilita.h"

#include "core/CampoRecordFisso.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"

namespace TrasferimentiContabilita {

namespace {

// A value can never break the record: the separator and line ends become blanks.
QString pulito(const QString &valore)
{
    QString s = TestoCampoFisso(valore);
    for (QChar &c : s)
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    return s;
}

QString sinistra(const QString &valore, int larghezza)
{
    // Cleaning comes first and the cut last, so the result has exactly the given width: "AB" in 3
    // becomes "AB ".
    return pulito(valore).leftJustified(larghezza, u' ', true);
}

QString data8(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' ');
}

// Fields joined as they are added.
class Record
{
public:
    Record &operator<<(const QString &campo)
    {
        m_campi << campo;
        return *this;
    }
    // An empty field still gets its separator: "a", "" and "b" give "a||b".
    QString testo() const { return m_campi.join(u'|'); }

private:
    QStringList m_campi;
};

} // namespace

QString AllineaDestra(const QString &valore, int larghezza)
{
    // Trimmed after the cleaning, so a line end at the edge of the value, by then a blank, goes
    // too.
    const QString s = pulito(valore).trimmed();
    return s.size() >= larghezza ? s.left(larghezza) : s.rightJustified(larghezza, u' ');
}

QString Importo(double valore, int larghezza)
{
    // Negative decimals are raised to 0 for the text only; the rounding receives the setting as it
    // is.
    const int decimali = Sessione::corrente().azienda.DecimaliImporti;
    const double v = ArrotondaMezzoSu(valore, decimali);
    QString s = QString::number(v, 'f', qMax(0, decimali));
    // Zeros are dropped only after a point: with two decimals 12.50 becomes 12.5 and 100.00
    // becomes 100, but 100 written without decimals must keep its zeros.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A negative zero has shrunk from "-0.00" to "-0" by now and is written without its sign.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return AllineaDestra(s, larghezza);
}

QString ScriviRecordPrimaNota(const RecordPrimaNota &r)
{
    // Prepared once because the record repeats them: the registration date appears three times,
    // the total, the taxable amount and the amount twice each.
    const QString data = data8(r.dataRegistrazione);
    const QString totale = Importo(r.totaleDocumento);
    const QString imponibile = Importo(r.imponibile);
    const QString importo = Importo(r.importo);
    Record c;
    // The series is the one field without padding, so the line's length varies with it. Any sign
    // other than "A" is written as "0". The description is cut to 20 characters inside a field of
    // 25, and the VAT code gets a leading zero before its padding, so 7 becomes "07 ".
    c << data << AllineaDestra(QString::number(r.registrazione), 5)
      << (r.segno == QLatin1String("A") ? QStringLiteral("1") : QStringLiteral("0")) << sinistra(r.conto, 7)
      << sinistra(r.tipoControparte, 1) << AllineaDestra(r.codiceControparte, 6) << data << sinistra(r.campo8, 1)
      << sinistra(r.campo9, 2) << QStringLiteral("           0") << data8(r.dataDocumento)
      << pulito(r.serieDocumento.left(6)).trimmed() << sinistra(r.numeroDocumento, 12) << sinistra(r.causale, 3)
      << sinistra(r.tipoDocumento, 1) << QStringLiteral("0") << sinistra(pulito(r.descrizione).left(20), 25) << importo
      << imponibile << sinistra(QStringLiteral("%1").arg(r.codiceIva, 2, 10, QLatin1Char('0')), 3)
      << QStringLiteral("0") << QString(7, u' ') << sinistra(r.tipoControparteIva, 1)
      << AllineaDestra(r.codiceControparteIva, 6) << totale << QStringLiteral(" 0") << QStringLiteral("     0")
      << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral(" ") << QStringLiteral(" ")
      << QStringLiteral(" ") << sinistra(pulito(r.codicePagamento).trimmed().left(3), 3) << QStringLiteral(" ")
      << QStringLiteral(" ") << sinistra(r.campo37, 3) << importo << QStringLiteral("          1.000000")
      << QStringLiteral("       0") << sinistra(r.flagIva, 1) << AllineaDestra(QString::number(r.rigo), 3) << data
      << QStringLiteral("         0") << totale << imponibile << QStringLiteral("1") << QStringLiteral("19990101");
    return c.testo();
}

QString ScriviRecordCliFor(const RecordCliFor &r)
{
    // A field of no width at all, unlike the blank fields below, which fill theirs with spaces.
    // Swapping one for the other keeps the field count but changes the line's length.
    const QString vuoto;
    const QString zero = QStringLiteral("0");
    // Fixed text rather than a call to Importo, which would drop the decimals and write "0".
    const QString zeroImporto = AllineaDestra(QStringLiteral("0.00"), 18);
    const QString zeroCambio = AllineaDestra(QStringLiteral("0.0000"), 9);
    // Trimmed before the cut, so leading blanks don't use up the width.
    const auto t = [](const QString &v, int larghezza) { return sinistra(v.trimmed(), larghezza); };
    const auto blank = [](int larghezza) { return QString(larghezza, u' '); };
    // A bank code as a number: 03069 is " 3069", an empty code "    0".
    const auto numero = [](const QString &v) { return AllineaDestra(QString::number(v.trimmed().toLongLong()), 5); };
    Record c;
    c << AllineaDestra(r.codice, 6) << (r.fornitore ? QStringLiteral("1") : zero) << t(r.ragioneSociale, 40)
      << t(r.nome, 20) << t(r.cognome, 20) << t(r.partitaIva, 16) << t(r.codiceFiscale, 16);
    // The same address block of ten fields is written twice in a row, with equal values.
    for (int volta = 0; volta < 2; ++volta)
        c << t(r.indirizzo, 35) << t(r.cap, 5) << t(r.localita, 25) << t(r.provincia, 3) << t(r.codiceNazione, 3)
          << vuoto << vuoto << t(r.telefono, 18) << t(r.fax, 18) << vuoto;
    c << QStringLiteral("       0") << blank(30) << blank(3) << zero << zero << blank(35) << blank(4) << vuoto << vuoto
      << vuoto << zero << zero << blank(2) << vuoto << blank(30) << blank(30) << blank(20) << blank(20) << vuoto;
    for (int i = 0; i < 4; ++i)
        c << blank(1);
    for (int i = 0; i < 4; ++i)
        c << zeroImporto;
    c << vuoto;
    for (int i = 0; i < 4; ++i)
        c << blank(1);
    // Among these constants only the customers' account comes from the record; it is written for
    // suppliers too.
    c << zero << zero << t(r.contoClienti, 7) << blank(6) << zero << zero << vuoto << zeroImporto << vuoto;
    for (int i = 0; i < 6; ++i)
        c << zeroImporto;
    // When the invoicing data are blank, the text codes become spaces of the same width while the
    // bank and agency codes become a right-aligned 0, so the line keeps its length either way.
    c << t(r.codiceIva, 3) << blank(8) << QStringLiteral("       0") << vuoto << t(r.codiceAgente, 6)
      << t(r.codicePagamento, 3) << numero(r.codiceBanca) << numero(r.codiceAgenzia) << blank(3) << blank(3) << blank(3)
      << vuoto << blank(6) << blank(3) << t(r.numeroListino, 2) << zeroCambio << zeroCambio << zero << vuoto
      << QStringLiteral("1") << zero << zero << QStringLiteral(" 0") << QStringLiteral(" 0") << QStringLiteral(" 0")
      << vuoto << vuoto << zero << QStringLiteral("1") << QStringLiteral("1") << zero << vuoto << QStringLiteral("  0")
      << QStringLiteral(" 0") << zero;
    for (int i = 0; i < 7; ++i)
        c << vuoto;
    // The mobile number is the last value taken from the record; three constant zeros close the
    // line, with no separator after them.
    c << zero << vuoto << vuoto << vuoto << blank(7) << vuoto << vuoto << blank(20) << blank(5) << blank(5) << blank(7)
      << QStringLiteral("    0") << QStringLiteral("    0") << blank(1) << blank(4) << zero << QStringLiteral("1")
      << zero << zero << blank(6) << vuoto << blank(40) << blank(60) << t(r.cellulare, 18) << zero << zero << zero;
    return c.testo();
}

QByteArray ContenutoFile(const QStringList &righe)
{
    // No lines give empty content, without going through the joining of lines.
    return righe.isEmpty() ? QByteArray() : TestoAnsi::unisciRighe(righe);
}

} // namespace TrasferimentiContabilita
