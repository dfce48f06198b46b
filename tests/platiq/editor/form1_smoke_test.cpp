/*
 * Opens the main window in English and saves a picture of it.
 */
#include "form1_test_support.h"

TEST_F(FormTest, Smoke)
{
    plq::TForm1& f = Open(1);
    f.grab().save(ShotPath("smoke.png"));
}
