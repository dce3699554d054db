/*
 * Declares a record window on top of frmAnagraficaBase. Key formatting and acceptance go straight
 * to static functions of CausaliEvasione, while the other overrides keep the descriptions in step
 * with the codes.
 */
#pragma once

#include "controls/frmAnagraficaBase.h"
#include "documents/CausaliEvasione.h"

#include <QList>

#include <memory>

class QLineEdit;

namespace Ui {
class frmCausaliEvasione;
}

// The fulfilment reasons window: keeps [Causali evasione], one row per order or commitment reason.
class frmCausaliEvasione final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmCausaliEvasione(QWidget *parent = nullptr);
    ~frmCausaliEvasione() override;

    void Azzera_Campi() override;
    void Stampa() override;

    CausaliEvasione &causali() const;

protected:
    QString formattaChiave(const QString &testo) const override { return CausaliEvasione::formattaChiave(testo); }
    bool chiaveAccettabile(const QString &chiave) const override { return CausaliEvasione::chiaveAccettabile(chiave); }
    bool verificaChiave(const QString &chiave) override;
    QString testoStatoChiave() const override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    void validaCausale(int indice);
    void mostraDescrizioni();

    std::unique_ptr<Ui::frmCausaliEvasione> ui;
    // Parallel to m_descrizioni, same index for the same reason. The boxes belong to the Qt widget
    // tree, so these pointers own nothing.
    QList<QLineEdit *> m_codici;
    QList<QLineEdit *> m_descrizioni;
};
