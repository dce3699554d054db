#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmDownloadAggiornamenti;
}

// "Download aggiornamenti": downloads the program's setup into the "update" folder. The setup
// is never started by the program: the user installs it.
class frmDownloadAggiornamenti : public QDialog
{
    Q_OBJECT
public:
    explicit frmDownloadAggiornamenti(QWidget *parent = nullptr);
    ~frmDownloadAggiornamenti() override;

private:
    void scarica();

    std::unique_ptr<Ui::frmDownloadAggiornamenti> ui;
};
