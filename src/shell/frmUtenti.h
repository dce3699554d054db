#pragma once

#include <QDialog>

#include <memory>

class DatabaseAzienda;
class QAction;
class QGroupBox;
class QTableWidget;
class QToolBar;

namespace Ui {
class frmUtenti;
}

// The users of the company: only "Supervisore" adds and deletes users and edits rights; any
// other user may change only his own password. Passwords are never listed.
class frmUtenti : public QDialog
{
    Q_OBJECT
public:
    frmUtenti(DatabaseAzienda &db,
              const QString &utenteCorrente,
              const QString &codiceAzienda,
              QWidget *parent = nullptr);
    ~frmUtenti() override;

    void Init_Griglie();
    void Localizza_Record();
    void Ok();

    void Nuovo();
    void Modifica();
    void Elimina();

    QTableWidget *vsGriglia() const { return m_griglia; }
    QGroupBox *fraUtenti() const { return m_frame; }
    QAction *strumento(const QString &nome) const;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void avviso(const QString &testo);
    QString utenteSelezionato() const;

    std::unique_ptr<Ui::frmUtenti> ui;
    DatabaseAzienda &m_db;
    QString m_utenteCorrente;
    qint32 m_token = 0;
    QGroupBox *m_frame;
    QTableWidget *m_griglia;
    QToolBar *m_barra;
};
