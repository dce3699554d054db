/*
 * Splits a byte device into decoded lines through a sliding buffer. leggi searches for a line end
 * from m_posizione, asks riempi for another block when it needs one, and hands the cut bytes to
 * prendi, which counts, checks and decodes them. m_posizione marks what is already consumed;
 * riempi drops that part, so an index into the buffer does not survive a refill. m_fine stops
 * further reads, and a non-empty m_errore makes later calls of leggi return false at once.
 */
#include "exchange/LettoreRighe.h"

#include "core/TestoAnsi.h"

#include <QFileDevice>

namespace {

constexpr qint64 Blocco = 1 << 16;

bool soloAscii(const QByteArray &b)
{
    for (const char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Bytes beyond ASCII that form UTF-8 sequences throughout: a Windows-1252 line almost never does.
bool utf8Valido(const QByteArray &b)
{
    // C3 A8 passes, since A8 carries the continuation bits 10; E8 followed by a blank fails, since
    // E8 calls for two continuation bytes.
    qsizetype i = 0;
    const qsizetype n = b.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(b.at(i));
        int seguito = 0;
        if (c < 0x80)
            seguito = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            seguito = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            seguito = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            seguito = 3;
        else
            return false;
        // A sequence cut short by the end of the line is refused here, which also keeps b.at(i +
        // k) inside the array.
        if (i + seguito >= n && seguito > 0)
            return false;
        for (int k = 1; k <= seguito; ++k)
            if ((static_cast<unsigned char>(b.at(i + k)) & 0xC0) != 0x80)
                return false;
        i += 1 + seguito;
    }
    return true;
}

} // namespace

LettoreRighe::LettoreRighe(QIODevice &file)
    : m_file(file)
{}

bool LettoreRighe::riempi()
{
    if (m_fine)
        return false;
    // The unread tail stays at the front, so a line that spans two blocks is joined again by the
    // append below.
    if (m_posizione > 0) {
        m_buffer.remove(0, m_posizione);
        m_posizione = 0;
    }
    const QByteArray blocco = m_file.read(Blocco);
    if (blocco.isEmpty()) {
        // An empty read is either the end or a failure, and a file device can tell which. The line
        // being read has not been counted yet, hence the + 1.
        const auto *f = qobject_cast<QFileDevice *>(&m_file);
        if (f && f->error() != QFileDevice::NoError) {
            m_rigaErrore = m_numero + 1;
            m_errore = QStringLiteral("Il file non si legge più: %1").arg(m_file.errorString());
            m_fine = true;
            return false;
        }
        m_fine = true;
        return false;
    }
    m_buffer += blocco;
    return true;
}

bool LettoreRighe::prendi(QByteArray testo, QString &riga)
{
    ++m_numero;
    if (testo.size() > MassimaLunghezza) {
        m_rigaErrore = m_numero;
        m_errore = QStringLiteral("La riga %1 del file supera i %2 caratteri: non è un file di testo ammesso.")
                       .arg(m_numero)
                       .arg(MassimaLunghezza);
        return false;
    }
    if (testo.contains('\0')) {
        m_rigaErrore = m_numero;
        m_errore = QStringLiteral("La riga %1 del file contiene caratteri nulli: non è un file di testo ammesso.")
                       .arg(m_numero);
        return false;
    }
    // The mark is looked for on the first line alone, but m_utf8 then decides the decoding of the
    // lines that follow too.
    if (m_numero == 1 && testo.startsWith("\xEF\xBB\xBF")) {
        m_utf8 = true;
        testo.remove(0, 3);
    }
    // The || binds tighter than the ?:, so either condition selects UTF-8; a purely ASCII line
    // skips the sequence check.
    riga = m_utf8 || (!soloAscii(testo) && utf8Valido(testo)) ? QString::fromUtf8(testo) : TestoAnsi::decodifica(testo);
    return true;
}

bool LettoreRighe::leggi(QString &riga)
{
    if (!m_errore.isEmpty())
        return false;
    for (;;) {
        qsizetype fine = -1;
        for (qsizetype i = m_posizione; i < m_buffer.size(); ++i) {
            const char c = m_buffer.at(i);
            if (c == '\n' || c == '\r') {
                fine = i;
                break;
            }
        }
        // A CR at the buffer's end may be the first half of CR LF: read on before deciding.
        const bool crInSospeso = fine == m_buffer.size() - 1 && m_buffer.at(fine) == '\r' && !m_fine;
        if (fine >= 0 && !crInSospeso) {
            const QByteArray testo = m_buffer.mid(m_posizione, fine - m_posizione);
            qsizetype dopo = fine + 1;
            if (m_buffer.at(fine) == '\r' && dopo < m_buffer.size() && m_buffer.at(dopo) == '\n')
                ++dopo;
            // Line ends count as read bytes: "ab" closed by CR LF adds 4.
            m_letti += dopo - m_posizione;
            m_posizione = dopo;
            // The Ctrl-Z that ends old DOS files is no line of its own.
            if (testo == "\x1a" && m_posizione >= m_buffer.size() && !riempi())
                return false;
            return prendi(testo, riga);
        }
        // Stopping before the line end is found keeps the buffer from growing with a file that has
        // none.
        if (m_buffer.size() - m_posizione > MassimaLunghezza) {
            m_rigaErrore = m_numero + 1;
            m_errore = QStringLiteral("La riga %1 del file supera i %2 caratteri: non è un file di testo ammesso.")
                           .arg(m_numero + 1)
                           .arg(MassimaLunghezza);
            return false;
        }
        if (riempi())
            continue;
        if (!m_errore.isEmpty())
            return false;
        // A CR left waiting at the end of the file ends its line.
        if (fine >= 0)
            continue;
        // The last line, without a line end.
        QByteArray testo = m_buffer.mid(m_posizione);
        // Added before the Ctrl-Z is cut off, so that byte is counted as well.
        m_letti += testo.size();
        m_posizione = m_buffer.size();
        if (testo.endsWith('\x1a'))
            testo.chop(1);
        if (testo.isEmpty())
            return false;
        return prendi(testo, riga);
    }
}
