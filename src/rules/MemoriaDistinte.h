#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

class DatabaseAzienda;
class IstruzionePostgres;

// One row of a stored bill as the explosion reads it.
struct RigaDistintaLetta
{
    int numero = 0;
    QString componente;
    double quantita = 0;                       // full precision, never through its display text
    std::optional<QString> tipoValorizzazione; // empty: Null
    std::optional<QString> tipoScarico;
    std::optional<QString> sfrido;
    QString unitaMisura;
    double ricarico = 0;
};

// A stored bill: its rows 1..n up to the first missing number, and its header from row 1.
struct DistintaLetta
{
    QString codice; // as stored
    QList<RigaDistintaLetta> righe;
    double ricaricoGlobale = 0;
    QString scheda;
    QDateTime inizioValidita;
    QDateTime fineValidita;
    bool oltreLimite = false; // rows beyond the readers' bound (number 10,001 on)
};

// The bills a run needs, each read once: asked for by sets of codes (a level of a walk at a
// time), so a deep bill costs a statement per level, never one per row.
class MemoriaDistinte
{
public:
    static constexpr int MassimoRighe = 10000;

    explicit MemoriaDistinte(DatabaseAzienda &db)
        : m_db(db)
    {}

    // Reads the bills of the codes not read yet; false on a database error.
    [[nodiscard]] bool carica(const QStringList &codici);
    // On a server: the read carica() would run for the codes not read yet, for a caller that
    // sends it with other statements; an empty text when there is nothing to read.
    std::pair<QString, QVariantList> letturaSuServer(const QStringList &codici) const;
    // The rows of that read, sent for the same codes: from then on they count as read.
    void prendi(const QStringList &codici, IstruzionePostgres &righe);
    // The bills of the codes and every bill below them, a level at a time; the bill of
    // `chiusa` is not opened (a walk that reaches it ends there).
    [[nodiscard]] bool caricaChiusura(const QStringList &codici, const QString &chiusa = {});
    // The bill of a code already asked for; nullptr when it has none (no row 1).
    const DistintaLetta *distinta(const QString &codice) const;
    bool letta(const QString &codice) const { return m_lette.contains(chiave(codice)); }

    // Codes compare as the database compares them: without case.
    static QString chiave(const QString &codice) { return codice.toCaseFolded(); }

private:
    // The codes not read yet, trimmed, each once.
    QStringList nonLetti(const QStringList &codici) const;
    template<class Passo, class Valore>
    void aggiungiRighe(Passo passo, Valore valore);

    DatabaseAzienda &m_db;
    QHash<QString, DistintaLetta> m_distinte; // by chiave(), only bills that exist
    QHash<QString, bool> m_lette;
};

// Whether `componente`'s bill leads back to `distinta`: the path, or empty; nullopt on a read
// failure. Shared by the editor's check and the engine.
std::optional<QString> CercaCiclo(MemoriaDistinte &memoria, const QString &distinta, const QStringList &componenti);
