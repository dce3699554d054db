#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class frmAbout;
}

// The information window: the installation, the program's revision, the database engine and
// the workstations connected to the company, under a scrolling slogan.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

    static const QString Slogan;
    // One tick of Timer1: the slogan moves on one character, the connected count is read again.
    void Timer1_Timer();
    int posizione() const { return m_n; }

private:
    void aggiornaUtenti();

    std::unique_ptr<Ui::frmAbout> ui;
    QTimer m_timer;
    int m_n = 1;
};
