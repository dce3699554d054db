#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Lines of a supplier's text file read one at a time, so a catalogue of any size takes the memory
// of one line: Windows-1252 bytes (a line that holds valid UTF-8 beyond ASCII, or a file that
// opens with the UTF-8 mark, is read as UTF-8), CR LF, LF or CR line ends, a final Ctrl-Z
// dropped. A line holding a NUL byte or longer than `MassimaLunghezza` bytes stops the reading
// with an error naming it: such a file is no catalogue.
class LettoreRighe
{
public:
    static constexpr qsizetype MassimaLunghezza = 65536;

    explicit LettoreRighe(QIODevice &file);

    // The next line; false at the end of the file or on an error (errore() then tells which).
    bool leggi(QString &riga);
    int numeroRiga() const { return m_numero; } // of the line last read, from 1
    qint64 byteLetti() const { return m_letti; }
    const QString &errore() const { return m_errore; }
    int rigaErrore() const { return m_rigaErrore; } // the line the error is in

private:
    bool riempi();
    bool prendi(QByteArray testo, QString &riga);

    QIODevice &m_file;
    QByteArray m_buffer;
    qsizetype m_posizione = 0;
    qint64 m_letti = 0;
    int m_numero = 0;
    int m_rigaErrore = 0;
    bool m_fine = false;
    bool m_utf8 = false;
    QString m_errore;
};
