#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaProvvigioni;
}
class GestoreCampi;
class QLineEdit;
class QToolBar;
class TextBoxDate;

// "Stampa provvigioni": the agents' commission statement over a period of due dates, as a
// trial, as the definitive settlement or as a reprint of settled rows.
class frmStampaProvvigioni final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaProvvigioni(QWidget *parent = nullptr);
    ~frmStampaProvvigioni() override;

    bool Stampa();
    void Carica_Parametri_Predefiniti();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void regolaTipoStampa();
    bool validaAgente(QLineEdit *codice, QLineEdit *ragione);
    void cerca(QLineEdit *campo);
    // A refusal: beep, the message, the focus on the field.
    bool rifiuta(QWidget *campo, const QString &testo);

    std::unique_ptr<Ui::frmStampaProvvigioni> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    bool m_gestione = false;
    double m_massEnasarco = 0;
};
