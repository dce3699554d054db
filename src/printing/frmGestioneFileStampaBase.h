#pragma once

#include "controls/ui/DialogoBase.h"

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolBar;
class QToolButton;

// The one design of the three output-file managers: browse a folder, pick a file to open,
// delete it, send it by e-mail or open the folder. The saved-prints manager also unwraps
// signed ".p7m" files. Each manager is its own form; this base holds their behaviour.
class frmGestioneFileStampaBase : public DialogoBase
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

    QToolBar *tlbStandard = nullptr;
    QLineEdit *txtPercorso = nullptr;
    QListWidget *filListaFile = nullptr;
    QToolButton *cmdSfoglia = nullptr;

protected:
    explicit frmGestioneFileStampaBase(QWidget *parent);

    // Binds the controls of the manager's form, once set up; only the saved-prints manager's
    // form has the unwrap tool.
    template<class Form>
    void collega(Form &f)
    {
        QAction *decodifica = nullptr;
        if constexpr (requires { f.mnuDecodificaP7M; })
            decodifica = f.mnuDecodificaP7M;
        collegaControlli({f.tlbStandard,
                          f.lblInvito,
                          f.txtPercorso,
                          f.filListaFile,
                          f.cmdSfoglia,
                          f.mnuOk,
                          f.mnuCancella,
                          f.mnuInvia,
                          f.mnuApri,
                          f.mnuEsci,
                          decodifica});
    }

private:
    struct Controlli
    {
        QToolBar *tlbStandard;
        QLabel *lblInvito;
        QLineEdit *txtPercorso;
        QListWidget *filListaFile;
        QToolButton *cmdSfoglia;
        QAction *mnuOk;
        QAction *mnuCancella;
        QAction *mnuInvia;
        QAction *mnuApri;
        QAction *mnuEsci;
        QAction *mnuDecodificaP7M;
    };
    void collegaControlli(const Controlli &c);
    void mostraCartella();
    QString cartellaRiserva() const;
    void cancella();
    void invia();
    void decodificaP7M();

    QLabel *m_lblInvito = nullptr;
    QString m_fileName;
    // The folder the caller opened the window on.
    QString m_cartellaPropria;
    bool m_aggiornando = false;
};
