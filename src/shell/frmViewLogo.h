#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmViewLogo;
}

// The start-up picture with the installation's firm, shown for a few seconds.
class frmViewLogo : public QDialog
{
    Q_OBJECT
public:
    explicit frmViewLogo(QWidget *parent = nullptr);
    ~frmViewLogo() override;

    QString Immagine;
    int Durata = 0; // seconds
    QString RagioneSociale;
    QString Versione; // kept, not shown
    QString PartitaIva;

    // Shows the window until the time is up (at once when the picture is missing).
    int mostra();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::frmViewLogo> ui;
    bool m_avviato = false;
};
