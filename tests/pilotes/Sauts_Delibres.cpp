// A test program whose suites fail or skip on purpose: the test of our test programs runs
// it to show that a suite whose set-up failed, or a test that skipped, fails the program
// and is listed with its reason.
#include <gtest/gtest.h>

class Mise_En_Place_Ratee : public ::testing::Test {
public:
    static void SetUpTestSuite() { ADD_FAILURE() << "Migration not applied: Essai"; }
};

TEST_F(Mise_En_Place_Ratee, Jamais_Lance) { SUCCEED(); }

TEST(Saut_Voulu, Dit_Pourquoi) { GTEST_SKIP() << "pas de modem sur cet ordinateur"; }

TEST(Sans_Saut, Passe) { SUCCEED(); }
