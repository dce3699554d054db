#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class DatabaseAzienda;

// The company record: the identity columns of [Tabella Azienda] and the registration data of
// [Tabella Azienda Coge], one row each. Values travel as maps keyed by column name.
class Azienda
{
public:
    explicit Azienda(DatabaseAzienda &db, const QString &titolo = QStringLiteral("Anagrafica azienda"));

    // The columns this record reads and writes, in the order they are written.
    static const QStringList &colonneAzienda();
    static const QStringList &colonneCoge();

    // The first row of each table (an empty map when the table has none); the row is stamped
    // with the token so that a change by someone else shows at save time.
    QVariantMap Localizza_Record(qint32 token);
    QVariantMap Localizza_Record_Coge(qint32 token);

    enum class Esito { Salvato, Errore, Rinunciato };
    // Adds the row when the table has none; otherwise asks when the stamp is not the token's
    // and gives up when told to. Errors are shown ("Errore non gestito, codice: ").
    [[nodiscard]] Esito Salva_Record(const QVariantMap &valori, qint32 token);
    [[nodiscard]] Esito Salva_Record_Coge(const QVariantMap &valori, qint32 token);

    // The description of a nation, nullopt when [Nazioni] has no such code.
    std::optional<QString> descrizioneNazione(const QString &codice);

    // The first failed check of the e-invoice data before saving.
    struct Mancanza
    {
        QString messaggio;
        QString titolo;
        QString campo; // the control that takes the focus
    };
    static std::optional<Mancanza> verificaDatiFE(int tipoSoggetto, const QString &codiceSdi, const QString &pec);

private:
    QVariantMap leggi(const QString &tabella, const QStringList &colonne, qint32 token);
    Esito salva(const QString &tabella, const QStringList &colonne, const QVariantMap &valori, qint32 token);

    DatabaseAzienda &m_db;
    QString m_titolo;
};
