#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmVariazioneListini;
}
class CampiListini;
class GestoreCampi;

// Varies in place the prices of a range of lists for a selection of items; closes itself once
// a batch has run.
class frmVariazioneListini final : public QDialog
{
    Q_OBJECT

public:
    explicit frmVariazioneListini(QWidget *parent = nullptr);
    ~frmVariazioneListini() override;

    void Elabora();

private:
    std::unique_ptr<Ui::frmVariazioneListini> ui;
    GestoreCampi *m_campi;
    CampiListini *m_listini;
};
