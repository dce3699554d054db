#pragma once

#include "controls/AnagraficaBase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The price contracts [Contratti Testate] with their rows [Contratti Righe]. The window keeps
// the rows as grid texts (kind, code, quantity, price, two discounts, commission mode, agent
// bracket and percentage, sub-agent bracket and percentage); a save rewrites every row of the
// contract in the header's transaction, after the header's stamp check, so a refusal or a
// failed row leaves the stored contract as it was.
class GestioneContratti : public AnagraficaBase
{
public:
    explicit GestioneContratti(DatabaseAzienda &db);

    enum Colonna {
        Tipo,
        Codice,
        Quantita,
        Prezzo,
        Sconto1,
        Sconto2,
        Provvigione,
        Scaglione,
        Percentuale,
        ScaglioneSub,
        PercentualeSub,
        NumeroColonne
    };
    using RigaGriglia = QStringList;

    static QString formattaCodice(const QString &testo) { return testo.trimmed().toUpper(); }
    // The group key of a row: the group in 2 characters, a blank, the subgroup in 3.
    static QString chiaveGruppo(const QString &gruppo, const QString &sottogruppo);
    // A row of the same kind, code and quantity (compared as numbers) is already in the grid.
    static bool rigaDuplicata(const QList<RigaGriglia> &griglia, const RigaGriglia &riga);
    static QString testoPrezzo(double prezzo, const QString &valuta);
    static QString testoProvvigione(const QVariant &indicatore);

    // The stored rows of a contract as the grid shows them, by kind, code and quantity.
    std::optional<QList<RigaGriglia>> righe(const QString &codice, const QString &valuta);
    // The rows the next save writes, in grid order.
    void impostaRighe(const QList<RigaGriglia> &righe) { m_righe = righe; }

    // Names shown beside the codes; nullopt when the code is not in its archive.
    std::optional<QString> ragioneSociale(const QString &codice, bool vendita);
    std::optional<QString> descrizioneGruppoCliFor(const QString &codice);
    std::optional<QString> descrizioneListino(const QString &numero);
    std::optional<QString> descrizioneValuta(const QString &codice);
    std::optional<QString> descrizioneContratto(const QString &codice);
    std::optional<QString> descrizioneArticolo(const QString &codice);
    std::optional<QString> descrizioneLinea(const QString &codice);
    // A group's own row has the subgroup " ".
    std::optional<QString> descrizioneGruppo(const QString &gruppo, const QString &sottogruppo);

protected:
    bool dopo_scrittura(const QVariantList &chiave, const QVariantMap &valori) override;
    bool prima_di_eliminare(const QString &chiave) override;

private:
    std::optional<QString> descrizione(const QString &sql, const QVariantList &valori);

    QList<RigaGriglia> m_righe;
};
