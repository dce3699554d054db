#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/AnagraficheComuni.h"

#include <memory>

namespace Ui {
class frmAnagraficheComuni;
}

// Other parties ("Altre anagrafiche"): keeps [Anagrafiche Comuni]; opened from the command
// bar or by F3 from a clerk field, to which it returns the chosen code.
class frmAnagraficheComuni final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmAnagraficheComuni(QWidget *parent = nullptr);
    ~frmAnagraficheComuni() override;

    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Stampa() override;
    void Aggiorna_ultimo_codice();
    void LoadControlli();
    void SaveControlli() override;

    AnagraficheComuni &anagrafiche() const;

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

private:
    void genera();
    void regolaPersonaFisica();
    bool avvisoDoppione();
    QList<QLabel *> etichetteLibere() const;

    std::unique_ptr<Ui::frmAnagraficheComuni> ui;
    bool m_nuovo = false;
};
