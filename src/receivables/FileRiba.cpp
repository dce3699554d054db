/*
 * Builds the fixed-width records of a bank file in memory and writes them to disk once they are
 * complete. The calls have an order: inizia() resets the state and adds the header, aggiungi()
 * appends the records of one bill at a time, chiudi() adds the totals, and scrivi() checks the
 * lengths before storing the bytes. The record list, the bill counter and the running total are
 * shared by these steps, and the closing record is worked out from them. The small helpers pad
 * each field to its width, so that the widths of a record add up to 120.
 */
#include "receivables/FileRiba.h"

#include "core/CampoRecordFisso.h"
#include "core/FileInUscita.h"
#include "core/Formattazione.h"
#include "core/TestoAnsi.h"

#include <QDir>
#include <QSaveFile>

namespace {

// Counted without the CR LF that contenuto() may put after each record.
constexpr int LunghezzaRecordRiba = 120;

// Left-aligned, blank-padded and cut at the width; plain ASCII, as the banks read the records.
QString testoRiba(const QString &t, int larghezza)
{
    return TestoCampoFisso(t, CaratteriCampo::Ascii).left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

// Trimmed, right-aligned with leading blanks, cut to its first characters.
QString destraRiba(const QString &t, int larghezza)
{
    return TestoCampoFisso(t, CaratteriCampo::Ascii).trimmed().rightJustified(larghezza, QLatin1Char(' '), true);
}

// Filled with leading zeros: 42 in 7 places is 0000042.
QString numeroRiba(qint64 n, int larghezza)
{
    return QString::number(n).rightJustified(larghezza, QLatin1Char('0'), true);
}

// An invalid date becomes six blanks, so the fields after it keep their positions; 5 March 2024
// gives 050324.
QString ggmmaaRiba(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString(6, QLatin1Char(' '));
}

QString vuotoRiba(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The stored number as plain text: decimal comma, no separators, no fixed decimals.
QString importoTestoRiba(Valuta v)
{
    QString t = v.testo(4);
    // Zeros are dropped only up to the decimal point: 1234.5000 ends as 1234,5, while 1200.0000
    // stops at the point and keeps the zeros of its whole part, giving 1200.
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

FileRiba::FileRiba(bool euro, bool ib, const QDate &emissione, const BancaRiba &banca, const AziendaRiba &azienda)
    : m_euro(euro)
    , m_ib(ib)
    , m_emissione(emissione)
    , m_banca(banca)
    , m_azienda(azienda)
{}

// The digits of an amount without a decimal point: 123.45 in euro is 0000000012345 in 13 places,
// 5000 lire are 0000000005000. Zero, a negative amount or one too long gives no value rather than
// a cut number.
std::optional<QString> FileRiba::importo(Valuta v, int larghezza) const
{
    if (v <= Valuta())
        return std::nullopt;
    const QString cifre = m_euro ? v.testo(2).remove(QLatin1Char('.')) : v.testo(0);
    if (cifre.size() > larghezza)
        return std::nullopt;
    return cifre.rightJustified(larghezza, QLatin1Char('0'));
}

// Uses the bill counter as it stands, so it must already have been raised for the bill being
// written.
QString FileRiba::inizioRecord(const char *tipo) const
{
    return QLatin1Char(' ') + QLatin1String(tipo) + numeroRiba(m_effetti, 7);
}

QString FileRiba::nomeSupporto(const QString &riferimento, qint32 distinta)
{
    const QString numero = distinta > 0 ? QString::number(distinta) : QString();
    const QString r = TestoCampoFisso(riferimento, CaratteriCampo::Ascii).trimmed();
    // List 123 leaves 17 characters to the reference; a list of 0 or below adds no number and
    // leaves it all 20.
    return r.left(qMax(0, 20 - int(numero.size()))) + numero;
}

void FileRiba::inizia(qint32 distinta)
{
    // Kept in a member because chiudi() must repeat the very same name in the closing record.
    m_supporto = nomeSupporto(m_banca.riferimentoMittente, distinta);
    m_record.clear();
    m_effetti = 0;
    m_totale = Valuta();
    m_errore.clear();
    m_record << (m_ib ? QStringLiteral(" IB") : QStringLiteral(" RB")) + testoRiba(m_banca.codiceSia, 5)
                    + testoRiba(m_banca.abi, 5) + ggmmaaRiba(m_emissione) + testoRiba(m_supporto, 20) + vuotoRiba(6)
                    + vuotoRiba(68) + (m_euro ? QStringLiteral("E") : QStringLiteral("I")) + vuotoRiba(6);
}

bool FileRiba::aggiungi(const EffettoRiba &e)
{
    // Rounded once to the file's currency: the closing total adds up the amounts the records carry.
    const Valuta arrotondato = ArrotondaValuta(e.importo, m_euro ? 2 : 0);
    const auto cifre = importo(arrotondato, 13);
    if (!cifre) {
        m_errore = QStringLiteral("L'effetto n. %1 ha un importo che non può essere scritto nel file RIBA: %2.")
                       .arg(e.numero)
                       .arg(e.importo.testo(2));
        return false;
    }
    // Raised only after the amount has passed, and before the records are built, since each of
    // them carries this number: the first bill is 0000001 in all seven.
    ++m_effetti;
    m_totale += arrotondato;
    const QString valuta = m_euro ? QStringLiteral("E") : QStringLiteral("I");
    QStringList r;
    r << QStringLiteral(" 14") + numeroRiba(m_effetti, 7) + ggmmaaRiba(m_emissione) + vuotoRiba(6)
             + ggmmaaRiba(e.scadenza) + QStringLiteral("30000") + *cifre + QStringLiteral("-")
             + testoRiba(m_banca.abi, 5) + testoRiba(m_banca.cab, 5) + testoRiba(m_banca.contoOrdinante, 12)
             + testoRiba(e.abi, 5) + testoRiba(e.cab, 5) + vuotoRiba(12) + testoRiba(m_banca.codiceSia, 5)
             + QStringLiteral("4") + testoRiba(e.codiceCliente, 16) + vuotoRiba(6) + valuta;
    // The company name runs over two fields: characters 1 to 24 in the first, 25 to 48 in the
    // second, the rest is cut.
    r << inizioRecord("20") + testoRiba(m_azienda.ragioneSociale.left(24), 24)
             + testoRiba(m_azienda.ragioneSociale.mid(24), 24) + testoRiba(m_azienda.indirizzo, 24)
             + testoRiba(m_azienda.citta, 24) + vuotoRiba(14);
    r << inizioRecord("30") + testoRiba(e.ragioneSociale.left(30), 30) + testoRiba(e.ragioneSociale.mid(30), 30)
             + testoRiba(e.partitaIva, 16) + vuotoRiba(34);
    r << inizioRecord("40") + testoRiba(e.indirizzo, 30) + testoRiba(e.cap, 5) + testoRiba(e.localita, 22)
             + vuotoRiba(1) + testoRiba(e.provincia, 2) + testoRiba(e.descrizioneBanca, 15)
             + testoRiba(e.descrizioneAgenzia, 15) + vuotoRiba(20);
    const QString data = e.dataDocumento.isValid() ? e.dataDocumento.toString(QStringLiteral("dd/MM/yy")) : QString();
    const bool pa = !(e.cup + e.cig).trimmed().isEmpty();
    QString prima = QStringLiteral("PER LA FATTURA N.") + e.riferimento;
    QString seconda;
    // With a CIG or CUP the date moves to the first field, leaving the second to the codes; the
    // document amount is then not written.
    if (pa) {
        prima += QStringLiteral(" DEL ") + data;
        if (!e.cig.trimmed().isEmpty())
            seconda += QStringLiteral(" - CIG: ") + e.cig.trimmed();
        if (!e.cup.trimmed().isEmpty())
            seconda += QStringLiteral(" - CUP: ") + e.cup.trimmed();
    } else {
        // With a valid date the text takes 24 characters and the amount 16, which fills the 40 of
        // the field exactly.
        seconda = QStringLiteral("DEL ") + data + QStringLiteral(" DI IMPORTO:")
                  + destraRiba(importoTestoRiba(e.importoDocumento), 16);
    }
    r << inizioRecord("50") + testoRiba(prima, 40) + testoRiba(seconda, 40) + vuotoRiba(10)
             + testoRiba(m_azienda.partitaIva, 16) + vuotoRiba(4);
    r << inizioRecord("51") + numeroRiba(e.numero, 10) + testoRiba(m_banca.firmaAzienda, 20)
             + testoRiba(m_banca.intendenza, 15) + destraRiba(m_banca.numeroAutorizzazione, 10)
             + ggmmaaRiba(m_banca.dataAutorizzazione) + vuotoRiba(49);
    r << inizioRecord("70") + vuotoRiba(110);
    m_record += r;
    return true;
}

void FileRiba::chiudi()
{
    // importo() refuses zero and totals of more than 15 digits, so a file without bills gets
    // fifteen zeros and an oversized total fifteen nines.
    const QString totale = m_totale > Valuta() ? importo(m_totale, 15).value_or(QString(15, QLatin1Char('9')))
                                               : QString(15, QLatin1Char('0'));
    // The record count includes this closing record: two bills make 1 + 14 + 1 = 16.
    m_record << QStringLiteral(" EF") + testoRiba(m_banca.codiceSia, 5) + testoRiba(m_banca.abi, 5)
                    + ggmmaaRiba(m_emissione) + testoRiba(m_supporto, 20) + vuotoRiba(6) + numeroRiba(m_effetti, 7)
                    + totale + QString(15, QLatin1Char('0')) + numeroRiba(m_record.size() + 1, 7) + vuotoRiba(24)
                    + (m_euro ? QStringLiteral("E") : QStringLiteral("I")) + vuotoRiba(6);
}

QByteArray FileRiba::contenuto(bool senzaSeparatori) const
{
    QByteArray b;
    for (const QString &r : m_record) {
        b += TestoAnsi::codifica(r);
        if (!senzaSeparatori)
            b += "\r\n";
    }
    return b;
}

// Bank 01234 and list 7 give RIB01234_007.TXT; list 1234 keeps all its digits, as the padding does
// not cut.
QString FileRiba::nomeFile(const QString &abi, const QString &codiceBanca, qint32 distinta)
{
    QString codice = abi.trimmed().isEmpty() ? codiceBanca.trimmed() : abi.trimmed();
    for (QChar &c : codice)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = QLatin1Char('_');
    return QStringLiteral("RIB") + codice + QLatin1Char('_')
           + QString::number(distinta).rightJustified(3, QLatin1Char('0')) + QStringLiteral(".TXT");
}

// Measures the encoded bytes rather than the QString, because the bytes are what the file holds;
// it stops at the first wrong record.
bool FileRiba::verifica()
{
    for (const QString &r : m_record)
        if (TestoAnsi::codifica(r).size() != LunghezzaRecordRiba) {
            m_errore = QStringLiteral("Record RIBA di lunghezza errata: ") + r;
            return false;
        }
    return true;
}

// Nothing is written when a length is wrong. The closing record is not added here, so chiudi() has
// to come first.
bool FileRiba::scrivi(const QString &cartella, const QString &nome, bool senzaSeparatori)
{
    if (!verifica())
        return false;
    return FileInUscita::scriviSubito(QDir(cartella).filePath(nome), contenuto(senzaSeparatori), &m_errore);
}
