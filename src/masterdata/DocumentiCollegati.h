#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The lists of attached documents [Documenti Collegati]: paths and web addresses, never the
// files themselves, for an item, a customer, a supplier or a stock movement.
class DocumentiCollegati
{
public:
    static constexpr int MassimoRighe = 199;
    enum class Esito { Salvato, Rinunciato, Errore };

    explicit DocumentiCollegati(DatabaseAzienda &db)
        : m_db(db)
    {}

    // The archive types, as the list shows them and the table stores them.
    static QStringList archivi();
    // An entry beginning with "http", in any case, is a web address.
    static bool indirizzoWeb(const QString &percorso);
    // A file the desktop can be asked to open.
    static bool fileApribile(const QString &percorso);

    // The code as stored: customer and supplier codes padded to six digits.
    static QString formattaCodice(const QString &archivio, const QString &codice);
    // The record's description ("Movimento n. 12"); nullopt when the item, customer or
    // supplier is missing (any movement number is accepted).
    std::optional<QString> descrizione(const QString &archivio, const QString &codice);

    // The list by position (entry i is row i + 1), as stored; nullopt when the read failed.
    std::optional<QStringList> carica(const QString &archivio, const QString &codice);
    // Replaces the list in one transaction: the non-blank entries in order, numbered 1, 2, 3.
    // When someone else changed the list since it was loaded, the user is asked first; giving
    // up (Rinunciato) or a failure leaves the stored list as it was.
    [[nodiscard]] Esito salva(const QString &archivio, const QString &codice, const QStringList &righe, qint32 token);

private:
    struct Riga
    {
        int progressivo;
        QString percorso;
        QString hWnd;
        QString clientName;
        bool operator==(const Riga &) const = default;
    };
    std::optional<QList<Riga>> leggi(const QString &archivio, const QString &codice);

    DatabaseAzienda &m_db;
    QString m_archivio, m_codice;
    QList<Riga> m_letta; // what the window was shown, with its stamps
};
