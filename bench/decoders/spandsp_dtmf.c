/* Feeds spandsp's DTMF receiver: 16-bit signed mono samples at 8000 Hz on standard input, each key
 * it hears on standard output, one a line. For the comparison of decoders only. */
#include <stdint.h>
#include <stdio.h>

#include <spandsp.h>

static void heard(void *user_data, const char *digits, int len)
{
    (void)user_data;
    for (int i = 0; i < len; i++)
        printf("%c\n", digits[i]);
}

int main(void)
{
    dtmf_rx_state_t *receiver = dtmf_rx_init(NULL, heard, NULL);
    int16_t block[160];
    size_t count;
    while ((count = fread(block, sizeof block[0], sizeof block / sizeof block[0], stdin)) > 0)
        dtmf_rx(receiver, block, (int)count);
    /* A key that sounds to the very end is told once silence follows it. */
    int16_t silence[800] = {0};
    dtmf_rx(receiver, silence, 800);
    dtmf_rx_free(receiver);
    return 0;
}
