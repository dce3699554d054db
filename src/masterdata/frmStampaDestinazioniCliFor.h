#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaDestinazioniCliFor;
}
class GestoreCampi;
class QLineEdit;
class QToolBar;

// "Stampa sedi/destinazioni": the other premises and destinations of customers or suppliers,
// in a range of codes, optionally for one zone and subzone.
class frmStampaDestinazioniCliFor final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaDestinazioniCliFor(QWidget *parent = nullptr);
    ~frmStampaDestinazioniCliFor() override;

    bool Stampa();

private:
    QString tipo() const;
    bool validaParte(QLineEdit *codice, QLineEdit *nome);
    void cercaParte(QLineEdit *codice, QLineEdit *nome);
    bool validaZona();
    bool validaSottozona();
    void cercaZona();

    std::unique_ptr<Ui::frmStampaDestinazioniCliFor> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
};
