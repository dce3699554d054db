#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/Agenti.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmAgenti;
}
class QLineEdit;

// Sales agents: party data, personal data, VAT code, withholding and Enasarco rates, budgets,
// the commission calculation mode and the ten commission brackets.
class frmAgenti final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmAgenti(QWidget *parent = nullptr);
    ~frmAgenti() override;

    void Azzera_Campi() override;
    void Stampa() override;
    bool Salva_Record() override;
    void Aggiorna_ultimo_codice();
    void Carica_Parametri_Predefiniti();

    Agenti &agenti() const;

protected:
    QString formattaChiave(const QString &testo) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    void F4Chiave() override;

private:
    // A code field of another table: F3 opens its window (or runs its command), F4 its lookup;
    // leaving it normalises the code and shows what `descrivi` finds (nullopt: not found, and
    // the field keeps the focus with `messaggio`).
    struct Codice
    {
        QString finestra, campoFocus, campoChiave, comando;
        bool cifre = false;
        std::function<QString(const QString &)> formatta;
        std::function<std::optional<QString>(const QString &)> descrivi;
        QLineEdit *descrizione = nullptr;
        QString messaggio, suffissoTitolo;
        std::function<QString(const QString &)> ricerca;
        std::function<void()> svuota; // an empty code
    };
    void codice(QLineEdit *campo, Codice c);
    std::optional<QString> descrizioneDi(const QString &tabella,
                                         const QString &colonna,
                                         const QStringList &chiavi,
                                         const QVariantList &valori);
    void genera();
    void regolaPersonaFisica();
    bool avvisoDoppione();
    void mostraNazioni();

    std::unique_ptr<Ui::frmAgenti> ui;
    std::optional<Agenti::Predefiniti> m_predefiniti;
    QHash<QLineEdit *, Codice> m_codici;
    QList<QLineEdit *> m_percentuali;
    bool m_nuovo = false;
};
