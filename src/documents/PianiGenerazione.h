#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The plan files that hand a batch selection over to the generation driver: fixed-width lines,
// ANSI text with CR LF line ends, no header. One line per source document.
enum class TipoPiano {
    FatturaDifferita,    // FATTDIFF.TXT
    FatturaImpegno,      // FATTIMPE.TXT ("DDT IMPEGNO" and "FATTURA IMPEGNO")
    ImpegnoDaPreventivo, // IMPEPREV.TXT
    FatturaContratto,    // FATTCONT.TXT
};

QString NomeFilePiano(TipoPiano tipo);
// The widths of the fields of a line, in order.
const QList<int> &LarghezzeCampiPiano(TipoPiano tipo);
int LunghezzaRigaPiano(TipoPiano tipo);

// Named setting of the company holding the plans' folder, so that every workstation of a
// company on a server reads and writes the same plans.
inline const QString RiferimentoCartellaPiani = QStringLiteral("Generazione documenti - Cartella piani");
// The setting's folder; when empty, "Piani/<company code>" beside the company database file
// (SQLite) or in D_AZI (PostgreSQL, whose database has no folder).
QString CartellaPiani(DatabaseAzienda &db, const QString &codiceAzienda);

// One line from its field values: each left-aligned, padded with blanks, cut to its width. A
// number field whose value does not fit its width gives nullopt (it would be cut into another
// document's number).
std::optional<QString> ComponiRigaPiano(TipoPiano tipo, const QStringList &campi);
// The fields of a line as they stand (untrimmed); a short line gives empty trailing fields.
QStringList ScomponiRigaPiano(TipoPiano tipo, const QString &riga);

// Replaces the plan in the folder with these lines (fields as ComponiRigaPiano takes them), in
// one step. A number that does not fit is told to the user and nothing is written.
[[nodiscard]] bool ScriviPiano(const QString &cartella, TipoPiano tipo, const QList<QStringList> &righe);
// The plan's lines split into fields; CR LF and LF line ends are both read. Nullopt when the
// file is missing or cannot be read (the driver then stops without a message).
std::optional<QList<QStringList>> LeggiPiano(const QString &cartella, TipoPiano tipo);

// The lock of one plan, held from planning to the end of the generation run: a file lock on
// "<plan>.LCK" in the plans' folder, so every process that sees the same plans sees the lock;
// the system drops it when the process ends.
class BloccoPiano
{
public:
    BloccoPiano(QString cartella, TipoPiano tipo);
    BloccoPiano(const BloccoPiano &) = delete;
    BloccoPiano &operator=(const BloccoPiano &) = delete;
    ~BloccoPiano() { libera(); }

    // False, after telling the user that the plan is in use, when another holder has it.
    [[nodiscard]] bool acquisisci();
    bool attivo() const { return m_fd >= 0; }
    void libera();

private:
    QString m_cartella;
    TipoPiano m_tipo;
    int m_fd = -1;
};
