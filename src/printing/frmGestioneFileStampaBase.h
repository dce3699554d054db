#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QListWidget;
class QToolBar;
class QToolButton;

namespace Ui {
class frmGestioneFileStampa;
}

// The one design of the three output-file managers: browse a folder, pick a file to open,
// delete it, send it by e-mail or open the folder. The saved-prints manager also unwraps
// signed ".p7m" files.
class frmGestioneFileStampa : public QDialog
{
    Q_OBJECT

public:
    QString CurrentDirectory() const;
    void setCurrentDirectory(const QString &v);
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }
    void Ok();
    // The selected file's full path, empty when none is selected.
    QString fileSelezionato() const;

    // The dialogs the window opens; tests replace them.
    std::function<QString(const QString &inizio)> sfogliaCartella;
    std::function<QString(const QString &filtro)> scegliFileFirmato;

    QToolBar *tlbStandard;
    QLineEdit *txtPercorso;
    QListWidget *filListaFile;
    QToolButton *cmdSfoglia;

    ~frmGestioneFileStampa() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    frmGestioneFileStampa(
        const QString &nome, const QString &didascalia, const QString &invito, bool decodificaP7M, QWidget *parent);

private:
    void mostraCartella();
    QString cartellaRiserva() const;
    void cancella();
    void invia();
    void decodificaP7M();

    std::unique_ptr<Ui::frmGestioneFileStampa> ui;
    QString m_fileName;
    // The folder the caller opened the window on.
    QString m_cartellaPropria;
    bool m_aggiornando = false;
};
