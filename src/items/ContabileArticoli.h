#pragma once

#include "controls/AnagraficaBase.h"
#include "rules/CorrezioneProgressivi.h"

#include <QString>

#include <optional>

// The stock progressives of an item per deposit and lot, as a window shows and corrects
// them. The key is the deposit, the item and the lot: the engine works on the deposit and lot
// chosen last (navigation sets them too). A correction goes through the stock engine and is
// refused when movements changed the row since it was read.
class ContabileArticoli : public AnagraficaBase
{
public:
    explicit ContabileArticoli(DatabaseAzienda &db);

    static QString formattaDeposito(const QString &testo);
    void impostaDepositoLotto(const QString &deposito, const QString &lotto);
    QString deposito() const { return m_deposito; }
    QString lotto() const { return m_lotto; }

    std::optional<QVariantMap> carica(const QString &articolo,
                                      std::optional<qint32> tokenFinestra = std::nullopt) override;
    bool esiste(const QString &articolo) override;
    [[nodiscard]] bool elimina(const QString &articolo) override;
    std::optional<QString> precedente(const QString &articolo) override;
    std::optional<QString> successivo(const QString &articolo) override;
    std::optional<QString> primo() override;
    std::optional<QString> ultimo() override;

    // The reorder data of the item written with the totals.
    struct Riordino
    {
        double scortaMinima = 0;
        double scortaMassima = 0;
        double lottoRiordino = 0;
    };
    std::optional<Riordino> riordino(const QString &articolo);

    // Saves the totals typed and the item's reorder data in one transaction.
    [[nodiscard]] Esito salvaCorrezione(const QString &articolo,
                                        const RigaProgressivi &riga,
                                        const Riordino &riordino,
                                        qint32 tokenFinestra);

    // The figures the window derives from the totals.
    struct Statistiche
    {
        double esistenza = 0;
        double disponibilita = 0;
        double prezzoMedioVendita = 0;
        double prezzoMedioCarico = 0;
        double ricaricoMedio = 0;
        double percRicarico = 0;
        double percMargine = 0;
        double valoreMedioOrdinato = 0;
        double valoreMedioImpegnato = 0;
        double valorePrezzoMedio = 0;
    };
    static Statistiche calcoli_articolo(const TotaliMagazzino &t);

    QString descrizioneDeposito(const QString &deposito, bool *trovato);
    // A lot the window may show for the item: coded in the lots' archive, or already holding
    // progressives of the item in some deposit.
    bool lottoConosciuto(const QString &articolo, const QString &lotto);
    QDate inizioAnnoFiscale();

private:
    std::optional<QString> vai(const QString &sql, const QVariantList &valori);

    QString m_deposito;
    QString m_lotto;
    std::optional<RigaProgressivi> m_letta;
};
