# Interrupt entries of the resident feeder. Each switches to the feeder's own
# stack and segment (the compiled code needs SS = DS = ES), passes the saved
# registers to a C++ handler, and then either chains to the previous handler
# or returns with ZF as the handler asked (1: clear, 2: set).
    .code16
    .text

    .macro ENTRY name, handler, chain
    .globl \name
\name:
    cli
    movw %ss, %cs:callerStackSegment
    movl %esp, %cs:callerStackPointer
    pushw %cs
    popw %ss
    movl $handlerStackTop, %esp
    pushal
    pushw %ds
    pushw %es
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    cld
    movzwl %sp, %eax
    addl $4, %eax
    pushl %eax
    calll \handler
    addl $4, %esp
    movb %al, handlerResult
    popw %es
    popw %ds
    popal
    movw %cs:callerStackSegment, %ss
    movl %cs:callerStackPointer, %esp
    cmpb $0, %cs:handlerResult
    je 1f
    cmpb $2, %cs:handlerResult
    sti
    lret $2
1:  ljmpw *%cs:\chain
    .endm

    ENTRY KeyboardEntry, KeyboardInterrupt, previousKeyboardVector
    ENTRY MouseEntry, MouseInterrupt, previousMouseVector

# A mouse vector that leads nowhere, as a machine without a driver may have.
    .globl EmptyInterrupt
EmptyInterrupt:
    iret

    .data
    .globl previousKeyboardVector, previousMouseVector
previousKeyboardVector: .long 0
previousMouseVector: .long 0
callerStackSegment: .word 0
callerStackPointer: .long 0
handlerResult: .byte 0

    .bss
    .balign 16
handlerStack: .skip 1024
handlerStackTop:

    .section .note.GNU-stack, "", @progbits
